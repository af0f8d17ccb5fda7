// The camera's transforms, in the row-vector convention of the graphics layer.
#include "render/camera.h"

#include <cmath>

namespace halvarn {

namespace {
struct Vector3 {
  float x, y, z;
};

Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vector3 Normalise(Vector3 a) {
  const float length = std::sqrt(Dot(a, a));
  return {a.x / length, a.y / length, a.z / length};
}

// The right, upward and forward axes fill the columns; the last row moves the eye to the origin.
Matrix LookAtLeftHanded(Vector3 eye, Vector3 target, Vector3 up) {
  const Vector3 forward = Normalise(target - eye);
  const Vector3 right = Normalise(Cross(up, forward));
  const Vector3 upward = Cross(forward, right);
  Matrix view;
  const Vector3 axes[3] = {right, upward, forward};
  for (int column = 0; column < 3; ++column) {
    view.m[0][column] = axes[column].x;
    view.m[1][column] = axes[column].y;
    view.m[2][column] = axes[column].z;
    view.m[3][column] = -Dot(axes[column], eye);
  }
  view.m[3][3] = 1.0f;
  return view;
}

// Depth from near to far lands on 0..1; w takes the view-space z.
Matrix PerspectiveLeftHanded(float fieldOfView, float aspect, float nearPlane, float farPlane) {
  const float c = 1.0f / std::tan(fieldOfView / 2.0f);
  const float q = farPlane / (farPlane - nearPlane);
  Matrix projection;
  projection.m[0][0] = c / aspect;
  projection.m[1][1] = c;
  projection.m[2][2] = q;
  projection.m[2][3] = 1.0f;
  projection.m[3][2] = -nearPlane * q;
  return projection;
}

Matrix Identity() {
  Matrix identity;
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  return identity;
}
}  // namespace

Matrix CameraView() { return LookAtLeftHanded({0.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}); }

Matrix CameraProjection() { return PerspectiveLeftHanded(0.7853982f, 1.0f, 0.0001f, 100000.0f); }

void SetupCamera(Device& device) {
  device.SetTransform(TransformType::World, Identity());
  device.SetTransform(TransformType::View, CameraView());
  device.SetTransform(TransformType::Projection, CameraProjection());
}

}  // namespace halvarn
