// Queries on a model's animated surface: a mesh's object matrix computed like the renderer's (on
// the texture stack, read back), world positions of vertices and faces, and random points spread
// evenly over the whole surface with their normals and tangent frames.
#pragma once
#include "mesh/model_context.h"

// Row-major object matrix (element [row][column]), translation in the last column.
using ObjectMatrix = double[4][4];

// Translate, rotate (angle about axis), the node's animation at t, its base rotation and pivot,
// then a uniform scale by modelTransform.scale.x. Unlike the drawn model it ignores applyAxes.
void ModelMeshMatrix(ModelContext& context, int r, int j, double t, ObjectMatrix out);
void ModelVertexToWorld(ModelContext& context, int r, int j, int vertex, const ObjectMatrix matrix, Vec3* out);
// The three corners of a face in the order of its indices.
void ModelFaceToWorld(ModelContext& context, int r, int j, int face, const ObjectMatrix matrix, Vec3* a, Vec3* b,
                      Vec3* c);
// count samples, each on a face chosen with probability proportional to its world area (three
// draws of the show's random sequence per sample: face, u, v). Normals and binormals are
// interpolated from the mesh's own arrays (not transformed, not normalised); crosses[k] =
// binormals[k] x normals[k]. A model without faces gives zero vectors and draws nothing.
void ScatterOnModelSurface(ModelContext& context, int r, int count, double t, Vec3* positions, Vec3* normals,
                           Vec3* binormals, Vec3* crosses);
