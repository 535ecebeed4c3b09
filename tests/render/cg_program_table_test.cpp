// The program table over GLSL separable programs: slots, cells, profiles, named and state-matrix
// parameters, texture parameters on their own units, and harmless failures.
#include "render/cg_program_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/show_context.h"
#include "support/gl_fixture.h"
#include "picture_fixtures.h"
#include "render/draw_helpers.h"

namespace {

using testgl::Rgba;

// Writes a program file into the scratch folder; returns its path with the ".cpp" extension the
// show's code uses (the table reads the ".glsl" file of the same stem).
std::string WriteProgram(const std::string& stem, const std::string& source)
{
    // Each test writes under its own stem, so no test overwrites the source another test's slot
    // was built from.
    const std::string base = testpics::ScratchDir() + "/" + stem;
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the caller loads it.
    std::ofstream(base + ".glsl") << source;
    return base + ".cpp";
}

// By the checks below, the pair loader puts ModelViewProj in cell 5, ModelViewLightProj in cell 6
// and ModelViewObject in cell 14 of the vertex slot; CameraPos is reached only by name.
const char* kVertexSource = R"(#version 120
uniform mat4 ModelViewProj;
uniform mat4 ModelViewLightProj;
uniform mat4 ModelViewObject;
uniform vec3 CameraPos;
void main()
{
    gl_Position = ModelViewProj * (ModelViewObject * gl_Vertex);
    gl_TexCoord[0] = ModelViewLightProj * gl_MultiTexCoord0 + vec4(CameraPos, 0.0);
    gl_FrontColor = gl_Color;
}
)";

// Colour = decal + light + tint, so each input shows in the result.
const char* kFragmentSource = R"(#version 120
uniform sampler2D decal;
uniform sampler2D light;
uniform vec3 tint;
uniform float gain;
void main()
{
    vec2 uv = vec2(0.5, 0.5);
    gl_FragColor = vec4((texture2D(decal, uv).rgb + texture2D(light, uv).rgb + tint) * gain, 1.0);
}
)";

// Every test shares the global showContext, so each starts from a window context, a 64 x 64 reset
// GL state and both profiles off.
class ProgramTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT failure in SetUp skips the test body, so no test draws without a context.
        ASSERT_TRUE(testgl::EnsureWindowContext());
        testgl::ResetGlState(64, 64);
        // Tests leave profiles enabled, so disabling them here and in TearDown keeps
        // fixed-function drawing the default for the next test.
        DisableProfiles(showContext);
    }
    void TearDown() override { DisableProfiles(showContext); }

    // Fills the 64 x 64 view with a flat quad and returns the centre pixel.
    Rgba DrawFlatQuad()
    {
        // With identity matrices the quad's corners at -1 and 1 are the clip-space edges, so the
        // quad covers the whole viewport and pixel (32, 32) lies inside it.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
        return testgl::ReadPixel(32, 32);
    }
};

// Gives the first component of a uniform; the 16-float buffer also holds a whole mat4.
float UniformFloat(GLuint program, const char* name)
{
    float v[16] = {};
    glGetUniformfv(program, glGetUniformLocation(program, name), v);
    return v[0];
}

TEST_F(ProgramTableTest, ContextStartsWithTheTwoProfiles)
{
    // These are the values the profiles hold before any call in this file.
    EXPECT_EQ(showContext.programTable.vertexProfile, 6150);
    EXPECT_EQ(showContext.programTable.fragmentProfile, 7000);
    const int before = showContext.programTable.cgContext;
    // Creating a context only advances the counter by one.
    CreateCgContext(showContext);
    EXPECT_EQ(showContext.programTable.cgContext, before + 1);
}

TEST_F(ProgramTableTest, TheThreeBlurEffectsCompile)
{
    // These are the effects shipped in the source tree, so this test checks that real data
    // compiles.
    const std::string dir = std::string(QUILLABY_SOURCE_DIR) + "/data/cgeffects/";
    const char* stems[] = {"fragment_Blur256", "fragment_Blur_circular", "fragment_Blur256_anisotropic"};
    // Slots 900 and up stay clear of the slots 20 to 62 used by the other tests.
    int slot = 900;
    for (const char* stem : stems) {
        SCOPED_TRACE(stem);
        // A clean compile prints nothing, so any compiler warning fails the test.
        testing::internal::CaptureStderr();
        LoadFragmentEffect(showContext, (dir + stem + ".cpp").c_str(), slot);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_NE(showContext.programTable.programs[slot], 0u);
        EXPECT_EQ(StageOfProgram(showContext.programTable.programs[slot]), ShaderStage::Fragment);
        // Loading leaves both profiles off; only EnableProfiles or EnableFragmentProfile turns
        // them on.
        EXPECT_FALSE(ProfileEnabled(ShaderStage::Fragment));
        EXPECT_FALSE(ProfileEnabled(ShaderStage::Vertex));
        LookUpParameter(showContext, slot, 7, "decal");
        EXPECT_GE(showContext.programTable.programParams[slot][7].location, 0);
        // The first sampler looked up in the slot gets unit 0.
        EXPECT_EQ(showContext.programTable.programParams[slot][7].unit, 0);
        ++slot;
    }
}

TEST_F(ProgramTableTest, PairFillsTwoSlotsAndTheFirstSlotsMatrixCells)
{
    const std::string vertex = WriteProgram("pair_vertex", kVertexSource);
    const std::string fragment = WriteProgram("pair_fragment", kFragmentSource);
    LoadProgramPair(showContext, vertex.c_str(), fragment.c_str(), 20);
    const CgProgramTable& t = showContext.programTable;
    ASSERT_NE(t.programs[20], 0u);
    ASSERT_NE(t.programs[21], 0u);
    EXPECT_EQ(StageOfProgram(t.programs[20]), ShaderStage::Vertex);
    EXPECT_EQ(StageOfProgram(t.programs[21]), ShaderStage::Fragment);
    // Cell 5 is later set as ModelViewProj, cell 6 as the texture matrix and cell 14 as
    // ModelViewObject.
    for (int cell : {5, 6, 14}) {
        EXPECT_EQ(t.programParams[20][cell].program, t.programs[20]) << cell;
        EXPECT_GE(t.programParams[20][cell].location, 0) << cell;
        EXPECT_EQ(t.programParams[21][cell].program, 0u) << "slot s + 1 keeps its cells empty";
    }
    EXPECT_FALSE(ProfileEnabled(ShaderStage::Fragment));
    EXPECT_FALSE(ProfileEnabled(ShaderStage::Vertex));

    // The named setters use cell 14 as scratch, replacing "ModelViewObject"; a double reaches
    // the program as a float.
    SetNamedFloat(showContext, 21, "gain", 0.1);
    // Cell 14 of slot 21 now holds the location of "gain" in that slot's program, although the
    // pair loader left slot 21's cells empty.
    EXPECT_EQ(t.programParams[21][14].location, glGetUniformLocation(t.programs[21], "gain"));
    // 0.1 converted to float is exactly 0.1f, so exact equality holds.
    EXPECT_EQ(UniformFloat(t.programs[21], "gain"), 0.1f);
    SetNamedVec3(showContext, 20, "CameraPos", Vec3(1, 2, 3));
    EXPECT_EQ(t.programParams[20][14].location, glGetUniformLocation(t.programs[20], "CameraPos"));
    float camera[3] = {};
    glGetUniformfv(t.programs[20], glGetUniformLocation(t.programs[20], "CameraPos"), camera);
    EXPECT_EQ(camera[1], 2.0f);
}

TEST_F(ProgramTableTest, StateMatricesAreTakenAtTheTimeOfTheCall)
{
    const std::string vertex = WriteProgram("matrix_vertex", kVertexSource);
    const std::string fragment = WriteProgram("matrix_fragment", kFragmentSource);
    LoadProgramPair(showContext, vertex.c_str(), fragment.c_str(), 30);
    const GLuint program = showContext.programTable.programs[30];
    // Worked example: projection scale(2) times modelview translate(1, 2, 3) gives mvp[0] = 2 and
    // column 3 = (2, 4, 6), as the checks below expect.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2, 2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    // The product is read from GL when this call runs, so later matrix changes must not reach the
    // uniform.
    SetModelViewProjParameter(showContext, 30, 5);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(5, 6, 7);
    // Texture matrix translate(5, 6, 7) gives light[12] = 5 and light[14] = 7.
    SetTextureMatrixParameter(showContext, 30, 6);
    // Change everything afterwards: the parameters keep the values of the calls.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    float mvp[16] = {}, light[16] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "ModelViewProj"), mvp);
    glGetUniformfv(program, glGetUniformLocation(program, "ModelViewLightProj"), light);
    EXPECT_EQ(mvp[0], 2.0f);   // projection scale
    EXPECT_EQ(mvp[12], 2.0f);  // projection x modelview translation, column 3
    EXPECT_EQ(mvp[13], 4.0f);
    EXPECT_EQ(mvp[14], 6.0f);
    EXPECT_EQ(light[12], 5.0f);
    EXPECT_EQ(light[14], 7.0f);
}

TEST_F(ProgramTableTest, ProfilesSwitchBetweenProgramAndFixedFunction)
{
    const std::string fragment = WriteProgram("tint_fragment", kFragmentSource);
    LoadFragmentEffect(showContext, fragment.c_str(), 40);
    SetNamedFloat(showContext, 40, "gain", 1.0);
    SetNamedVec3(showContext, 40, "tint", Vec3(0.0f, 1.0f, 0.0f));
    // The vertex colour is what fixed function draws; the program ignores it and draws decal +
    // light + tint instead.
    glColor3f(1, 0, 0);
    // Bound but not enabled: fixed function (red).
    BindProgram(showContext, 40);
    EXPECT_EQ(DrawFlatQuad(), (Rgba{255, 0, 0, 255}));
    // Enabled: the program (green from the tint, the samplers read texture 0 = black).
    EnableProfiles(showContext);
    EXPECT_EQ(DrawFlatQuad(), (Rgba{0, 255, 0, 255}));
    // Binding an empty slot keeps the program bound.
    BindProgram(showContext, 41);
    EXPECT_EQ(DrawFlatQuad(), (Rgba{0, 255, 0, 255}));
    DisableProfiles(showContext);
    EXPECT_EQ(DrawFlatQuad(), (Rgba{255, 0, 0, 255}));
}

TEST_F(ProgramTableTest, TextureParametersBindToTheirOwnUnits)
{
    const std::string fragment = WriteProgram("two_samplers", kFragmentSource);
    LoadFragmentEffect(showContext, fragment.c_str(), 50);
    SetNamedFloat(showContext, 50, "gain", 1.0);
    SetNamedVec3(showContext, 50, "tint", Vec3(0, 0, 0));
    const GLuint red = testgl::MakeTexture(2, 2, [](int, int) { return Rgba{200, 0, 0, 255}; });
    const GLuint blue = testgl::MakeTexture(2, 2, [](int, int) { return Rgba{0, 0, 150, 255}; });
    // With unit 0 unbound, the samplers can only see the textures the table binds on their own
    // units.
    glBindTexture(GL_TEXTURE_2D, 0);
    LookUpParameter(showContext, 50, 7, "decal");
    SetTextureParameter(showContext, 50, 7, red);
    EnableTextureParameter(showContext, 50, 7);
    LookUpParameter(showContext, 50, 9, "light");
    SetTextureParameter(showContext, 50, 9, blue);
    EnableTextureParameter(showContext, 50, 9);
    const auto& cells = showContext.programTable.programParams[50];
    // On a shared unit the second binding would replace the first, and both samplers would read
    // the same texture.
    EXPECT_NE(cells[7].unit, cells[9].unit);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0) << "the active unit is restored";
    BindProgram(showContext, 50);
    EnableFragmentProfile(showContext);
    const Rgba c = DrawFlatQuad();
    // Red comes only from the decal and blue only from the light, so each channel proves its own
    // sampler was bound; green is not checked.
    EXPECT_EQ(c[0], 200);
    EXPECT_EQ(c[2], 150);
    glDeleteTextures(1, &red);
    glDeleteTextures(1, &blue);
}

TEST_F(ProgramTableTest, MissingNamesFilesAndBrokenSourcesAreHarmless)
{
    const std::string fragment = WriteProgram("harmless", kFragmentSource);
    LoadFragmentEffect(showContext, fragment.c_str(), 60);
    // A name the program does not declare leaves a negative location, and the calls that follow
    // must skip that cell.
    LookUpParameter(showContext, 60, 3, "notDeclared");
    EXPECT_LT(showContext.programTable.programParams[60][3].location, 0);
    SetParameter3(showContext, 60, 3, 1, 2, 3);
    SetNamedFloat(showContext, 60, "alsoMissing", 2.0);
    SetModelViewProjParameter(showContext, 60, 5);  // never looked up
    // Texture number 7 is never created here; the call must still do nothing, as cell 3 has no
    // location.
    SetTextureParameter(showContext, 60, 3, 7);
    EnableTextureParameter(showContext, 60, 3);
    // None of the calls above on missing cells or names may leave a GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A file that does not compile and a missing file: messages naming the files, empty slots.
    const std::string broken = WriteProgram("broken", "#version 120\nvoid main() { gl_FragColor = nope; }\n");
    // Both failures are read from stderr, so the messages must name the .glsl file and not the
    // .cpp path passed in.
    testing::internal::CaptureStderr();
    LoadFragmentEffect(showContext, broken.c_str(), 61);
    LoadFragmentEffect(showContext, (testpics::ScratchDir() + "/absent.cpp").c_str(), 62);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("broken.glsl"), std::string::npos) << err;
    EXPECT_NE(err.find("absent.glsl"), std::string::npos) << err;
    EXPECT_EQ(showContext.programTable.programs[61], 0u);
    EXPECT_EQ(showContext.programTable.programs[62], 0u);
    // Binding the empty slot leaves whatever was bound before drawing.
    SetNamedFloat(showContext, 60, "gain", 1.0);
    SetNamedVec3(showContext, 60, "tint", Vec3(0, 1, 0));
    // Slot 60's program stays bound after the failed bind of slot 61, so the quad comes out green
    // from the tint.
    BindProgram(showContext, 60);
    BindProgram(showContext, 61);
    EnableProfiles(showContext);
    EXPECT_EQ(DrawFlatQuad(), (Rgba{0, 255, 0, 255}));
    // Slots and cells outside the table are refused without touching memory.
    testing::internal::CaptureStderr();
    // Slot 1000 is outside the table, cell 16 is outside a slot's cells and -1 is below the first
    // slot; each must print a message containing "outside".
    LoadFragmentEffect(showContext, fragment.c_str(), 1000);
    LookUpParameter(showContext, 5, 16, "decal");
    BindProgram(showContext, -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("outside"), std::string::npos);
}

}  // namespace
