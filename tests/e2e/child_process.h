// Runs build/quillaby and the X tools as child processes (argument vectors, no shell), with
// their output in files and a time limit after which they are killed.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ChildOptions {
    std::vector<std::string> setEnv;    // "NAME=value"
    std::vector<std::string> unsetEnv;  // names
    std::string stdoutPath = "/dev/null";
    std::string stderrPath = "/dev/null";
    bool ownProcessGroup = false;       // as a shell starts a job: a terminal's Ctrl-C reaches the group
    // No file the child writes may grow beyond this many bytes (0: no limit): a disk that fills
    // up. A write past it fails with EFBIG, as one on a full disk fails with ENOSPC.
    rlim_t fileSizeLimit = 0;
};

class Child {
public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const ChildOptions& options = {}) { Start(argv, options); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(); }

    bool Start(const std::vector<std::string>& argv, const ChildOptions& options = {})
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool drop = false;
            for (const auto& u : options.unsetEnv) drop = drop || u == name;
            for (const auto& s : options.setEnv) drop = drop || s.substr(0, s.find('=')) == name;
            if (!drop) env.push_back(entry);
        }
        for (const auto& s : options.setEnv) env.push_back(s);
        std::vector<char*> envp, args;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argCopy = argv;
        for (auto& a : argCopy) args.push_back(a.data());
        args.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, options.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (options.ownProcessGroup) {
            posix_spawnattr_setpgroup(&attributes, 0);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        }
        // The limit and the ignored SIGXFSZ are inherited; this process has its own limit back at once.
        rlimit saved{};
        if (options.fileSizeLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limited = saved;
            limited.rlim_cur = options.fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        const int rc = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data());
        if (options.fileSizeLimit > 0) setrlimit(RLIMIT_FSIZE, &saved);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) pid_ = -1;
        return pid_ > 0;
    }

    // Exit code, or -1 when it had to be killed after `limit`, -2 when it died of a signal.
    int Wait(std::chrono::duration<double> limit)
    {
        if (pid_ <= 0) return exitCode_;
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
                return exitCode_;
            }
            if (std::chrono::steady_clock::now() > end) {
                Kill();
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    bool Running()
    {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            return false;
        }
        return true;
    }

    void Signal(int sig)
    {
        if (pid_ > 0) kill(pid_, sig);
    }

    // To every process of the child's group (started with ownProcessGroup), as a terminal's
    // Ctrl-C is delivered.
    void SignalGroup(int sig)
    {
        if (pid_ > 0) kill(-pid_, sig);
    }

    void Kill()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        exitCode_ = -1;
    }

    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

// Runs a command to its end; its stdout (trimmed of the last line feed) and exit code.
inline int RunTool(const std::vector<std::string>& argv, std::string* out, const ChildOptions& base = {},
                   double limitSeconds = 10)
{
    ChildOptions options = base;
    char path[] = "/tmp/quillaby-tool-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    options.stdoutPath = path;
    Child child(argv, options);
    const int code = child.Wait(std::chrono::duration<double>(limitSeconds));
    if (out) {
        *out = ReadFile(path);
        while (!out->empty() && (out->back() == '\n' || out->back() == '\r')) out->pop_back();
    }
    unlink(path);
    return code;
}

inline bool ToolAvailable(const char* name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

inline std::string Program() { return std::string(QUILLABY_BINARY_DIR) + "/quillaby"; }

// A fresh folder under the test's working folder.
inline std::string FreshFolder(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::absolute(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace e2e
