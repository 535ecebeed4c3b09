// Keyframer tracks: builds the per-frame arrays (linear between keys) and samples them.
#include "mesh/anim_node.h"

#include <algorithm>
#include <cmath>

namespace {

Float4 Lerp4(const Float4& a, const Float4& b, float p) {
  return {a[0] + (b[0] - a[0]) * p, a[1] + (b[1] - a[1]) * p, a[2] + (b[2] - a[2]) * p,
          a[3] + (b[3] - a[3]) * p};
}

Float3 Lerp3(const Float3& a, const Float3& b, float p) {
  return {a[0] + (b[0] - a[0]) * p, a[1] + (b[1] - a[1]) * p, a[2] + (b[2] - a[2]) * p};
}

// Frame indices f0 = trunc(b) mod n and f1 = trunc(b + 1) mod n with b = n t, and the fraction.
// Negative or huge times wrap instead of indexing outside the array.
void FramePair(std::size_t n, double t, std::size_t& f0, std::size_t& f1, float& r) {
  double b = static_cast<double>(n) * t;
  if (!std::isfinite(b)) b = 0;
  double whole = std::trunc(b);
  auto wrap = [n](double x) {
    double m = std::fmod(x, static_cast<double>(n));
    if (m < 0) m += static_cast<double>(n);
    auto i = static_cast<std::size_t>(m);
    return i < n ? i : 0;
  };
  f0 = wrap(whole);
  f1 = wrap(std::trunc(b + 1));
  r = static_cast<float>(b - whole);
}

}  // namespace

void BuildFrameTracks(AnimNode& node, std::uint32_t frameCount) {
  const std::uint32_t F = frameCount;
  const std::size_t held = F == 0 ? 1 : F;
  node.pivot = {0, 0, 0};
  if (!node.pivotList.empty()) node.pivot = {node.pivotList[0][0], node.pivotList[0][1], node.pivotList[0][2]};

  // Rotation: every segment runs from the running angle sum to the sum plus the next key's angle.
  node.rotationFrames.assign(held, Float4{0, 0, 0, 0});
  const auto& rk = node.rotationKeys;
  const std::size_t n = rk.size();
  float sum = 0;
  for (std::size_t k = 0; k < n; ++k) {
    std::uint32_t s = rk[k].frame;
    std::uint32_t e = std::min(k + 1 < n ? rk[k + 1].frame : F, F);
    Float4 from{rk[k].axisX, rk[k].axisY, rk[k].axisZ, rk[k].angle};
    if (k == 0) {
      node.baseRotation = from;
      from = {0, 0, 0, 0};
    } else {
      from[3] = sum;
    }
    // The last key blends toward itself (key 0, already zeroed, when it is the only one).
    Float4 to = k + 1 < n ? Float4{rk[k + 1].axisX, rk[k + 1].axisY, rk[k + 1].axisZ, rk[k + 1].angle}
                : k == 0  ? Float4{0, 0, 0, 0}
                          : Float4{rk[k].axisX, rk[k].axisY, rk[k].axisZ, rk[k].angle};
    to[3] = sum + to[3];
    sum = to[3];
    for (std::uint32_t f = s; f < e; ++f) {
      float p = static_cast<float>(f - s) / static_cast<float>(e - s);
      node.rotationFrames[f] = Lerp4(from, to, p);
    }
  }

  const auto& pk = node.positionKeys;
  const std::size_t m = pk.size();
  Float3 first = m ? Float3{pk[0].x, pk[0].y, pk[0].z} : Float3{0, 0, 0};
  node.positionFrames.assign(held, first);
  for (std::size_t k = 0; k < m; ++k) {
    std::uint32_t s = pk[k].frame;
    std::uint32_t e = std::min(k + 1 < m ? pk[k + 1].frame : F, F);
    Float3 from{pk[k].x, pk[k].y, pk[k].z};
    Float3 to = k + 1 < m ? Float3{pk[k + 1].x, pk[k + 1].y, pk[k + 1].z} : from;
    for (std::uint32_t f = s; f < e; ++f) {
      float p = static_cast<float>(f - s) / static_cast<float>(e - s);
      node.positionFrames[f] = Lerp3(from, to, p);
    }
  }

  node.rotationKeys = {};
  node.positionKeys = {};
}

Float3 SampleFrames(const std::vector<Float3>& frames, double t) {
  if (frames.empty()) return {0, 0, 0};
  std::size_t f0, f1;
  float r;
  FramePair(frames.size(), t, f0, f1, r);
  return Lerp3(frames[f0], frames[f1], r);
}

Float4 SampleFrames(const std::vector<Float4>& frames, double t) {
  if (frames.empty()) return {0, 0, 0, 0};
  std::size_t f0, f1;
  float r;
  FramePair(frames.size(), t, f0, f1, r);
  return Lerp4(frames[f0], frames[f1], r);
}
