// The model renderer: every 3DS model of the show is drawn through DrawModelShadowed, which binds a
// vertex/fragment program pair, gives it the camera, the light and a projective light matrix, and
// draws each mesh from buffer objects with its animated object matrix (built on the texture stack
// and handed to the vertex program as "ModelViewObject").
#pragma once
#include <epoxy/gl.h>

#include <functional>
#include <vector>

#include "mesh/model_context.h"

class Mesh;
class MeshSource;

// Puts the meshes of slot's model into buffer objects (slot.meshBuffers, made from the contents
// numbered slot.buffersOf). The model's meshes do not change once loaded, so this runs once per
// load: LoadModel calls it, and DrawModel for contents put into the slot otherwise. The buffers
// of earlier contents are not deleted, like the textures of a slot loaded again: they may belong
// to a context that is gone, their names to other objects now.
void MakeModelBuffers(ModelSlot& slot);

// DrawModel flag bits.
inline constexpr unsigned kDrawNormals = 1;   // normal and tangent arrays, lighting on
inline constexpr unsigned kDrawTextures = 2;  // texture coordinates, "decal" and "light"
inline constexpr unsigned kDrawMaterials = 4; // per-mesh "texture" (bump) and "texture2" (colour)

// Overwrites the rotation columns of the current texture matrix with X, Y and Z (column 1 = X,
// 2 = Y, 3 = Z); the fourth column and the bottom row stay.
void ReplaceAxes(const Vec3& x, const Vec3& y, const Vec3& z);

// Multiplies the current matrix by the keyframed animation of mesh j of `model` at time t (0..1):
// its position, its rotation, its node's base rotation, then its pivot.
void MultiplyNodeAnimation(const MeshSource& model, int j, double t);

// Multiplies the current matrix by the object matrix of mesh j of `model` at animation time t
// (0..1) under the model transform: its translation, turn, axes (when replaced), the mesh's node
// animation, then its scale.
void MultiplyModelObjectMatrix(const ModelTransform& mt, const MeshSource& model, int j, double t);

// The same object matrix read back, built on the texture stack as the draw builds it; the texture
// matrix and the matrix mode are left as they were.
void ModelObjectMatrix(const ModelTransform& mt, const MeshSource& model, int j, double t, GLfloat (&object)[16]);

// Builds the object matrix of mesh j of model slot r at animation time t (0..1) on the texture
// stack and sets it into "ModelViewObject" (cell 14) of program p. The modelview matrix is kept.
void SetModelObjectMatrix(ModelContext& context, int r, int j, double t, int p);

// A run of a mesh's faces, [first, first + count) in face numbers.
struct FaceRange {
  int first = 0;
  int count = 0;
};

// What a face chooser is told of one mesh just before it is drawn.
struct MeshDrawInfo {
  int mesh = 0;                  // its index in the model
  const Mesh* source = nullptr;  // its positions and faces
  int faceCount = 0;             // the leading faces the draw sends (drawFraction)
  GLfloat modelViewProj[16];     // projection x modelview, as "ModelViewProj" gets it
  GLfloat object[16];            // the object matrix, as "ModelViewObject" gets it
};

// Optional for one draw: a caller that can prove some faces produce no fragment names the runs of
// faces to send instead, in ascending order. Faces past info.faceCount are not sent; the faces that
// are, go in their usual order. Returning false sends the mesh's leading faces as usual.
using FaceChooser = std::function<bool(const MeshDrawInfo& info, std::vector<FaceRange>& ranges)>;

// Draws every mesh of model slot r (or only context.onlyMesh) with the leading
// context.drawFraction of its faces, or of those faces the ones `chooser` names. decal and light
// are GL texture names; p is the vertex program slot, p + 1 its fragment program.
void DrawModel(ModelContext& context, int r, unsigned flags, const double* time, GLuint decal, GLuint light, int p,
               const FaceChooser* chooser = nullptr);

// The scenes' model draw: view is the camera to look through, light the light's point of view;
// decalSlot and lightSlot are texture slots; chooser as for DrawModel.
void DrawModelShadowed(ModelContext& context, int r, int decalSlot, int lightSlot, int p, const CameraRecord& view,
                       const CameraRecord& light, double time, const FaceChooser* chooser = nullptr);

// Start-up: the model into slot r, a depth texture of size x size from the current depth buffer
// into depthSlot, and the program pair into p and p + 1.
void LoadShadowedModel(ModelContext& context, const char* vertexFile, const char* fragmentFile, const char* modelFile,
                       int r, int depthSlot, int size, int p);
