// Developer checks of a volume read from the triangle file "volume.dat": does the volume
// collide with any object of the loaded model, does it contain any. The answers are shown in
// message boxes and returned as a number.
#pragma once

#include <cstdint>
#include <string>

#include "framework/viewer_records.h"

namespace storey {

// The largest "volume.dat" read: 2 MiB, some 10,000 triangles written at full precision
// (about 200 bytes a line), far beyond a volume drawn for a check; a file of nothing but
// line ends, one face of 96 bytes each, then takes some 200 MB.
inline constexpr std::uint64_t kMaxVolumeFileSize = std::uint64_t{2} << 20;

// Reads "volume.dat" and asks the question of `type` (1 contains, 2 collides) of every object
// of the model, showing each step in a message box. Returns -1 when the file cannot be opened
// or holds more than kMaxVolumeFileSize bytes (whatever size it reports), -2 for another type,
// 0 when the answer is yes, 1 when it is no.
int GetCheckVolume(void* host, int type);

// True when some object of the model has a triangle pair with the volume whose section is
// longer than 0.1. Every object is tested.
bool isVolumeColliding(void* host, const viewer::Face* volume, int count);
// True when some object of the model lies strictly inside the volume's box, and with `precise`
// also inside the volume itself by ray parity.
bool isVolumeContaining(void* host, const viewer::Face* volume, int count, bool precise);
// True when every vertex of the object triangles lies strictly inside the volume's box; true
// for no object triangles, false for no volume triangles.
bool isContaining(const viewer::Face* volume, const viewer::Face* object, int volumeCount, int objectCount);
// True when every vertex of the object triangles lies inside the volume by ray parity.
bool isContainingPrecise(const viewer::Face* volume, const viewer::Face* object, int volumeCount,
                         int objectCount);
// True when an odd number of the triangles is hit by the ray from p along (0.1, 0.2, 0.3) or
// by the one along the opposite direction; false for no triangles.
bool isVertexInside(viewer::Vector3d p, const viewer::Face* faces, int count);
// The Möller-Trumbore ray test with the tolerance 0.01; no caller in the system.
bool RayIntersectsTriangle(viewer::Vector3d origin, viewer::Vector3d direction, viewer::Face f);
viewer::Vector3d crossProd(viewer::Vector3d a, viewer::Vector3d b);
double dotProd(viewer::Vector3d a, viewer::Vector3d b);

namespace detail {
// The folder "volume.dat" is read from; empty (the default) is the process's current folder.
// A test seam.
void setVolumeFolder(std::string folder);
}  // namespace detail

}  // namespace storey
