// Model drawing on the shading layer: object matrices on the texture stack, the meshes' arrays in
// buffer objects made once, one indexed draw per mesh.
#include "mesh/model_renderer.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "mesh/model_slots.h"
#include "render/cg_program_table.h"
#include "render/texture_slots.h"

namespace {

// glRotatef takes degrees while node rotations are in radians: an angle of 0.5 turns by about
// 28.65 degrees.
constexpr double kDegreesPerRadian = 180 * 0.3183098861837907;

// r is (axis x, y, z, angle) as SampleRotation and NodeBaseRotation return it; only the angle is
// converted.
void RotateByRadians(const Float4& r) {
  glRotatef(static_cast<float>(r[3] * kDegreesPerRadian), r[0], r[1], r[2]);
}

// Push, identity on the texture matrix, pop: leaves the modelview matrix as it was.
void ResetTextureMatrix() {
  glPushMatrix();
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

// Indices of the leading drawFraction of the faces, truncated toward zero. A fraction outside 0..1
// would ask GL to read past the index array (or for a negative count): it is held to 0..all.
GLsizei IndexCount(int faceCount, float drawFraction) {
  // Example: 10 faces at drawFraction 0.55 want 16.5, giving 16 indices, five whole triangles; at
  // 1.5 they want 45 and get all 30. The negated comparison below also sends NaN, zero and
  // negative fractions to 0.
  float wanted = static_cast<float>(faceCount) * drawFraction * 3.0f;
  if (!(wanted > 0)) return 0;
  if (wanted >= static_cast<float>(faceCount) * 3.0f) return faceCount * 3;
  return static_cast<GLsizei>(wanted);
}

// A byte offset into the bound buffer, as the array and draw calls take it.
const void* BufferOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Bytes taken by the vector's elements, e.g. 100 elements of 12 bytes give 1200; MakeModelBuffers
// lays out its buffer from these sums.
template <typename T>
std::size_t ByteSize(const std::vector<T>& v) { return v.size() * sizeof(T); }

// The slot's buffers, made now when they are not those of the slot's present contents.
const std::vector<MeshBuffers>& CurrentBuffers(ModelSlot& slot) {
  // buffersOf 0 means never made, a different loadNumber means the contents were replaced since,
  // and a size mismatch catches a changed mesh count.
  if (slot.buffersOf == 0 || slot.buffersOf != slot.reader.loadNumber ||
      slot.meshBuffers.size() != slot.reader.meshes.size())
    MakeModelBuffers(slot);
  return slot.meshBuffers;
}

// The faces of `ranges` among the first faceCount, in order, gathered into one index list and drawn
// with one call from client memory: llvmpipe then shades only the vertices the list names, where
// one draw per range (or a multi-draw) pays the draw's whole set-up once per range.
void DrawFaceRanges(const Mesh& mesh, const std::vector<FaceRange>& ranges, int faceCount) {
  // Static so its capacity carries over between draws; cleared at once so each call starts empty.
  static std::vector<GLushort> compact;
  compact.clear();
  for (const FaceRange& range : ranges) {
    // Runs are clipped: first -2, count 5 sends faces 0 to 2; first 8, count 5 with faceCount 10
    // sends 8 and 9; a negative count sends nothing.
    const int first = std::max(range.first, 0);
    const int end = std::min(range.first + std::max(range.count, 0), faceCount);
    if (end <= first) continue;
    const GLushort* from = mesh.FaceIndices(first);
    compact.insert(compact.end(), from, from + 3 * (end - first));
  }
  if (compact.empty()) return;
  // With no element buffer bound, glDrawElements reads compact.data() as a client pointer; the
  // array buffer stays bound, so vertices still come from the mesh's buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(compact.size()), GL_UNSIGNED_SHORT, compact.data());
}

}  // namespace

// Each mesh gets one vertex buffer with positions, normals, tangents and texture coordinates back
// to back: sizes 48, 48, 48 and 32 bytes give offsets 48, 96, 144 and a total of 176.
void MakeModelBuffers(ModelSlot& slot) {
  const MeshSource& model = slot.reader;
  slot.meshBuffers.assign(model.meshes.size(), MeshBuffers());
  for (std::size_t j = 0; j < model.meshes.size(); ++j) {
    const Mesh& mesh = model.meshes[j];
    MeshBuffers& b = slot.meshBuffers[j];
    b.normalOffset = ByteSize(mesh.positions);
    b.tangentOffset = b.normalOffset + ByteSize(mesh.normals);
    b.texCoordOffset = b.tangentOffset + ByteSize(mesh.tangents);
    const std::size_t total = b.texCoordOffset + ByteSize(mesh.texCoords);
    glGenBuffers(1, &b.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    // Storage is allocated empty at the full size, then filled by four sub-uploads at the offsets
    // computed above.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(b.normalOffset), mesh.positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(b.normalOffset), static_cast<GLsizeiptr>(ByteSize(mesh.normals)),
                    mesh.normals.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(b.tangentOffset),
                    static_cast<GLsizeiptr>(ByteSize(mesh.tangents)), mesh.tangents.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(b.texCoordOffset),
                    static_cast<GLsizeiptr>(ByteSize(mesh.texCoords)), mesh.texCoords.data());
    glGenBuffers(1, &b.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ByteSize(mesh.indexTriples)),
                 mesh.indexTriples.data(), GL_STATIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  // Recorded only after every mesh is uploaded; CurrentBuffers compares it with the model's
  // loadNumber.
  slot.buffersOf = model.loadNumber;
}

// Reads the texture matrix but loads into the current mode, so the texture matrix must be current,
// as it is under SetModelObjectMatrix and ModelObjectMatrix. The upper 3×3 is replaced; the
// translation column stays.
void ReplaceAxes(const Vec3& x, const Vec3& y, const Vec3& z) {
  GLfloat m[16];
  glGetFloatv(GL_TEXTURE_MATRIX, m);
  const Vec3* columns[3] = {&x, &y, &z};
  for (int c = 0; c < 3; ++c) {
    m[4 * c + 0] = columns[c]->x;
    m[4 * c + 1] = columns[c]->y;
    m[4 * c + 2] = columns[c]->z;
  }
  glLoadMatrixf(m);
}

// GL post-multiplies, so a vertex is moved by the pivot first, then the base rotation, the sampled
// rotation, and the sampled position last. Indices past the nodes give zero vectors.
void MultiplyNodeAnimation(const MeshSource& model, int j, double t) {
  const Float3 position = model.SamplePosition(j, t);
  glTranslatef(position[0], position[1], position[2]);
  RotateByRadians(model.SampleRotation(j, t));
  RotateByRadians(model.NodeBaseRotation(j));
  const Float3 pivot = model.NodePivot(j);
  glTranslatef(pivot[0], pivot[1], pivot[2]);
}

// Vertices are scaled first and moved by mt.translate last. mt.angle goes to glRotatef
// unconverted, in degrees, unlike the node rotations in radians.
void MultiplyModelObjectMatrix(const ModelTransform& mt, const MeshSource& model, int j, double t) {
  glTranslatef(mt.translate.x, mt.translate.y, mt.translate.z);
  glRotatef(static_cast<float>(mt.angle), mt.axis.x, mt.axis.y, mt.axis.z);
  if (mt.applyAxes) ReplaceAxes(mt.axisX, mt.axisY, mt.axisZ);
  MultiplyNodeAnimation(model, j, t);
  glScalef(mt.scale.x, mt.scale.y, mt.scale.z);
}

// The matrix mode is saved and restored so the caller may be in any mode; object comes back
// column-major, as GL returns it.
void ModelObjectMatrix(const ModelTransform& mt, const MeshSource& model, int j, double t, GLfloat (&object)[16]) {
  GLint mode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  MultiplyModelObjectMatrix(mt, model, j, t);
  glGetFloatv(GL_TEXTURE_MATRIX, object);
  glPopMatrix();
  glMatrixMode(static_cast<GLenum>(mode));
}

// Identity is loaded first so meshes do not compound, and the texture matrix is not popped:
// DrawModel reads this object matrix back afterwards. The pop happens in modelview mode, so the
// caller must be in modelview.
void SetModelObjectMatrix(ModelContext& context, int r, int j, double t, int p) {
  glPushMatrix();
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  MultiplyModelObjectMatrix(context.modelTransform, context.modelSlots[r].reader, j, t);
  SetTextureMatrixParameter(context, p, 14);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void DrawModel(ModelContext& context, int r, unsigned flags, const double* time, GLuint decal, GLuint light, int p,
               const FaceChooser* chooser) {
  if (r < 0 || r >= kModelSlotCount) return;
  // Client arrays and lighting left on by earlier drawing are all turned off first, so only what
  // flags ask for below feeds this draw.
  glClientActiveTexture(GL_TEXTURE1);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glClientActiveTexture(GL_TEXTURE0);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);

  glEnableClientState(GL_VERTEX_ARRAY);
  if (flags & kDrawNormals) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_LIGHTING);
  }
  if (flags & kDrawTextures) {
    glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    // Cells 7 and 9 of the fragment program p + 1 receive decal and light once for the whole
    // model.
    LookUpParameter(context, p + 1, 7, "decal");
    SetTextureParameter(context, p + 1, 7, decal);
    EnableTextureParameter(context, p + 1, 7);
    LookUpParameter(context, p + 1, 9, "light");
    SetTextureParameter(context, p + 1, 9, light);
    EnableTextureParameter(context, p + 1, 9);
  }

  ModelSlot& slot = context.modelSlots[r];
  const MeshSource& model = slot.reader;
  // Buffers are made here when the slot's contents have none yet; one entry per mesh, so
  // buffers[j] below is in range.
  const std::vector<MeshBuffers>& buffers = CurrentBuffers(slot);
  MeshDrawInfo info;
  std::vector<FaceRange> ranges;
  // Read once per draw: SetModelObjectMatrix changes only the texture matrix, so modelview and
  // projection stay the same for every mesh.
  if (chooser) ModelViewProjMatrix(info.modelViewProj);
  for (int j = 0; j < model.MeshCount(); ++j) {
    const Mesh& mesh = model.GetMesh(j);
    const MeshBuffers& b = buffers[static_cast<std::size_t>(j)];
    // Entry j of the texture table belongs to mesh j; a model whose meshes do not each carry one
    // textured material has fewer entries than meshes, and the missing ones set nothing.
    if ((flags & kDrawMaterials) && mesh.MaterialRefCount() > 0 &&
        static_cast<std::size_t>(j) < slot.materialTextureTable.size()) {
      const int k = slot.materialTextureTable[j];
      LookUpParameter(context, p + 1, 8, "texture");
      SetTextureParameter(context, p + 1, 8, SlotTexture(context, ModelBumpSlot(r, k)));
      EnableTextureParameter(context, p + 1, 8);
      LookUpParameter(context, p + 1, 9, "texture2");
      SetTextureParameter(context, p + 1, 9, SlotTexture(context, ModelColourSlot(r, k)));
      EnableTextureParameter(context, p + 1, 9);
    }
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glVertexPointer(3, GL_FLOAT, 0, BufferOffset(0));
    if (flags & kDrawTextures) {
      glClientActiveTexture(GL_TEXTURE0);
      glTexCoordPointer(2, GL_FLOAT, 0, BufferOffset(b.texCoordOffset));
    }
    if (flags & kDrawNormals) {
      glNormalPointer(GL_FLOAT, 0, BufferOffset(b.normalOffset));
      glClientActiveTexture(GL_TEXTURE1);
      glTexCoordPointer(3, GL_FLOAT, 0, BufferOffset(b.tangentOffset));
      glClientActiveTexture(GL_TEXTURE0);
    }
    // The object matrix is set for every mesh, including those onlyMesh skips; time must not be
    // null.
    SetModelObjectMatrix(context, r, j, *time, p);
    if (context.onlyMesh == -1 || context.onlyMesh == j) {
      GLsizei count = IndexCount(mesh.FaceCount(), context.drawFraction);
      if (count > 0 && chooser) {
        info.mesh = j;
        info.source = &mesh;
        // Whole faces only: a count of 16 gives the chooser 5 faces.
        info.faceCount = count / 3;
        glGetFloatv(GL_TEXTURE_MATRIX, info.object);  // as SetModelObjectMatrix left it
        ranges.clear();
        // On true the chosen runs are drawn from client memory and count is zeroed so the buffered
        // draw is skipped; on false the leading faces are drawn as usual.
        if ((*chooser)(info, ranges)) {
          DrawFaceRanges(mesh, ranges, info.faceCount);
          count = 0;
        }
      }
      if (count > 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, BufferOffset(0));
      }
    }
  }
  // Client arrays elsewhere take pointers, which a bound buffer would turn into offsets.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

  for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
    glClientActiveTexture(unit);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  ResetTextureMatrix();
}

void DrawModelShadowed(ModelContext& context, int r, int decalSlot, int lightSlot, int p, const CameraRecord& view,
                       const CameraRecord& light, double time, const FaceChooser* chooser) {
  // The caller's modelview is saved here and restored by the final pop; the view camera is loaded
  // in its place.
  glPushMatrix();
  glLoadIdentity();
  gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.target.x, view.target.y, view.target.z, view.up.x, view.up.y,
            view.up.z);
  glDisable(GL_TEXTURE_2D);
  glPushMatrix();
  DisableProfiles(context);
  glEnable(GL_TEXTURE_2D);
  glPopMatrix();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  BindProgram(context, p);
  BindProgram(context, p + 1);
  EnableProfiles(context);
  // The eye of the engine's camera, not of the view argument.
  LookUpParameter(context, p, 1, "CameraPos");
  SetParameter3(context, p, 1, context.camera.eye.x, context.camera.eye.y, context.camera.eye.z);
  LookUpParameter(context, p, 2, "LightPos");
  SetParameter3(context, p, 2, light.eye.x, light.eye.y, light.eye.z);

  // Light projection into 0..1 texture space.
  glPushMatrix();
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  // Translate then scale by 0.5 maps the light's clip range -1..1 to 0..1: -1 becomes 0, 0 becomes
  // 0.5, 1 becomes 1.
  glTranslatef(0.5f, 0.5f, 0.5f);
  glScalef(0.5f, 0.5f, 0.5f);
  // The light looks through a square frustum of 75 degrees plus the context's fovOffset, using the
  // engine's near and far planes.
  gluPerspective(75 + context.fovOffset, 1.0, context.nearPlane, context.farPlane);
  gluLookAt(light.eye.x, light.eye.y, light.eye.z, light.target.x, light.target.y, light.target.z, light.up.x,
            light.up.y, light.up.z);
  // Cell 6 is "ModelViewLightProj"; the texture matrix keeps this light matrix until
  // SetModelObjectMatrix loads identity.
  SetTextureMatrixParameter(context, p, 6);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();

  glPushMatrix();
  SetModelViewProjParameter(context, p, 5);
  DrawModel(context, r, kDrawNormals | kDrawTextures | kDrawMaterials, &time, SlotTexture(context, decalSlot),
            SlotTexture(context, lightSlot), p, chooser);
  glPopMatrix();
  DisableProfiles(context);
  glPopMatrix();
  ResetTextureMatrix();
}

void LoadShadowedModel(ModelContext& context, const char* vertexFile, const char* fragmentFile, const char* modelFile,
                       int r, int depthSlot, int size, int p) {
  LoadModel(context, r, 1.0, modelFile);

  glActiveTexture(GL_TEXTURE0);
  GLuint depth = 0;
  glGenTextures(1, &depth);
  // A slot that does not resolve still gets the texture made and filled below, but no slot records
  // its name.
  int entry = ResolveSlot(context, depthSlot);
  if (entry >= 0) {
    CheckSlotOwned(*context.loadingSlots, SlotKind::Texture, entry);
    context.textureSlots.names[entry] = depth;
  }
  glBindTexture(GL_TEXTURE_2D, depth);
  // Copies a size × size block from the lower-left corner of whatever depth buffer is current at
  // start-up.
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 0, 0, size, size, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // With compare mode on, sampling compares the coordinate's r against the stored depth with
  // LEQUAL and returns the result as luminance.
  glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

  // Cells 5, 6 and 14 of the vertex program are those DrawModelShadowed and SetModelObjectMatrix
  // fill; profiles end disabled until DrawModelShadowed enables them.
  CreateCgContext(context);
  CreateVertexProgram(context, vertexFile, p);
  CreateFragmentProgram(context, fragmentFile, p + 1);
  LookUpParameter(context, p, 5, "ModelViewProj");
  LookUpParameter(context, p, 6, "ModelViewLightProj");
  LookUpParameter(context, p, 14, "ModelViewObject");
  LoadVertexProgram(context, p);
  LoadFragmentProgram(context, p + 1);
  DisableProfiles(context);
}
