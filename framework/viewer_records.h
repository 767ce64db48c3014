// Records exchanged with the host as they lie in memory: the host fills them, hands
// them to callbacks, or reads what the plug-in filled. Field order, widths and byte
// places belong to the host interface; both layouts are pinned below. The host's 32-bit
// rules align 64-bit integers and doubles to 8 bytes, as its 64-bit rules do, where this
// platform's i386 rules align them to 4: `alignas(8)` marks every such field whose place
// depends on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/windows.h"

namespace viewer {

using ObjectId = unsigned long long;
using HostHandle = void*;
using SolidHandle = void*;

// Callbacks that the plug-in registers with the host.
using Callback = void(WINAPI*)();

struct TabSheetPlacement;
struct TabSheetChange;
struct PluginMessage;
using TabSheetPlacementCallback = void(WINAPI*)(TabSheetPlacement*);
using TabSheetChangeCallback = void(WINAPI*)(TabSheetChange*);
using PluginMessageCallback = bool(WINAPI*)(const char16_t* sender, PluginMessage*);

struct ApiVersion {
  std::int32_t major;
  std::int32_t minor;
};

// Six texts that stay valid while the plug-in is loaded.
struct PluginInfo {
  const char16_t* name;
  const char16_t* producer;
  const char16_t* web;
  const char16_t* email;
  const char16_t* description;
  const char16_t* data_folder;
};

// A message between plug-ins; the receiver answers by overwriting the record.
struct PluginMessage {
  std::int32_t code;
  alignas(8) std::uint64_t slot1;
  std::uint64_t slot2;
  std::uint64_t slot3;
};

struct Vector3d {
  double x;
  double y;
  double z;
};

// One triangle of an object's geometry: three vertices, then the face normal.
struct Face {
  Vector3d p1;
  Vector3d p2;
  Vector3d p3;
  Vector3d normal;
};

struct Bounds {
  double min_x;
  double min_y;
  double min_z;
  double max_x;
  double max_y;
  double max_z;
};

// Kinds 1 and 12 are the openings and the spaces.
struct ObjectInfo {
  std::int32_t flag;
  std::int32_t kind;
  const char16_t* name;
  const char16_t* description;
  const char* entity;
  std::int32_t valid;
  std::uint8_t reserved[12];
};

struct ObjectInfo2 {
  alignas(8) ObjectId project;
  ObjectId place1;
  ObjectId place2;
  std::uint8_t reserved[16];
  const char16_t* guid;
};

struct Material {
  alignas(8) std::uint64_t reserved1;
  const char16_t* name;
  alignas(8) std::uint64_t reserved2;
};

// The record that get_object_type_style2 fills: the style's id comes first.
struct TypeStyle {
  alignas(8) ObjectId id;
  std::uint8_t reserved[32];
};

enum PropertyKind : std::int32_t { PropertyKindProperty = 0, PropertyKindSet = 1 };
enum PropertyValueType : std::int32_t {
  PropertyText = 0,
  PropertyReal = 1,
  PropertyInteger = 2,
  PropertyBool = 3
};

// One property-set header (kind 1) or one property of the last header (kind 0).
struct PropertySetData {
  std::int32_t kind;
  std::uint8_t reserved1[16];
  const char16_t* name;
  alignas(8) std::uint64_t reserved2;
  std::int32_t value_type;
  const char16_t* text;
  alignas(8) double number;
  alignas(8) std::uint64_t extra;
};

struct PropertySetData2 {
  std::int32_t kind;
  std::uint8_t reserved1[16];
  const char16_t* name;
  alignas(8) std::uint64_t reserved2;
  std::int32_t value_type;
  const char16_t* text;
  alignas(8) double number;
  alignas(8) std::uint64_t extra;
};

struct Property2 {
  const char16_t* set;
  const char16_t* name;
  std::int32_t value_type;
  union {
    const char16_t* text;
    alignas(8) double number;
  };
};

struct RelativePos {
  alignas(8) ObjectId id;
  double x;
  double y;
  double z;
};

// Camera record of the view commands: position (zeros), direction, up, zoom 1.0, flag 0.
struct Camera {
  alignas(8) double position[3];
  Vector3d direction;
  Vector3d up;
  double zoom;
  std::int32_t flag;
};

// Records that the plug-in only passes on; their contents are the host's.
struct TabSheetPlacement {
  std::int32_t sheet;
  std::int32_t placement;
};

struct TabSheetChange {
  std::int32_t sheet;
  std::int32_t state;
};

struct PropertyDef_1 {
  const char16_t* set;
  const char16_t* name;
};

struct PropertyData {
  std::int32_t value_type;
  const char16_t* text;
  alignas(8) double number;
};

struct ColorRGB {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
  std::uint8_t a;
};

}  // namespace viewer

// State 0 not installed, 1 installed but not loaded, anything else loaded.
struct PluginStatus {
  std::int32_t state;
  std::int32_t major;
  std::int32_t minor;
};

// The layouts the host relies on: first as the 64-bit build lays them out, then the 32-bit
// build (pointers of 4 bytes, 64-bit fields on 8-byte places).
#if defined(__x86_64__)
static_assert(sizeof(viewer::ApiVersion) == 8);
static_assert(offsetof(viewer::ApiVersion, minor) == 4);
static_assert(sizeof(viewer::PluginInfo) == 48);
static_assert(offsetof(viewer::PluginInfo, data_folder) == 40);
static_assert(sizeof(viewer::PluginMessage) == 32);
static_assert(offsetof(viewer::PluginMessage, slot1) == 8);
static_assert(offsetof(viewer::PluginMessage, slot2) == 16);
static_assert(offsetof(viewer::PluginMessage, slot3) == 24);
static_assert(sizeof(PluginStatus) == 12);
static_assert(offsetof(PluginStatus, major) == 4);
static_assert(offsetof(PluginStatus, minor) == 8);
static_assert(sizeof(viewer::Vector3d) == 24);
static_assert(sizeof(viewer::Face) == 96);
static_assert(offsetof(viewer::Face, p2) == 24);
static_assert(offsetof(viewer::Face, p3) == 48);
static_assert(offsetof(viewer::Face, normal) == 72);
static_assert(sizeof(viewer::Bounds) == 48);
static_assert(offsetof(viewer::Bounds, max_x) == 24);
static_assert(sizeof(viewer::ObjectInfo) == 48);
static_assert(offsetof(viewer::ObjectInfo, kind) == 4);
static_assert(offsetof(viewer::ObjectInfo, name) == 8);
static_assert(offsetof(viewer::ObjectInfo, description) == 16);
static_assert(offsetof(viewer::ObjectInfo, entity) == 24);
static_assert(offsetof(viewer::ObjectInfo, valid) == 32);
static_assert(sizeof(viewer::ObjectInfo2) == 48);
static_assert(offsetof(viewer::ObjectInfo2, place1) == 8);
static_assert(offsetof(viewer::ObjectInfo2, place2) == 16);
static_assert(offsetof(viewer::ObjectInfo2, guid) == 40);
static_assert(sizeof(viewer::Material) == 24);
static_assert(offsetof(viewer::Material, name) == 8);
static_assert(sizeof(viewer::TypeStyle) == 40);
static_assert(sizeof(viewer::PropertySetData) == 72);
static_assert(offsetof(viewer::PropertySetData, name) == 24);
static_assert(offsetof(viewer::PropertySetData, value_type) == 40);
static_assert(offsetof(viewer::PropertySetData, text) == 48);
static_assert(offsetof(viewer::PropertySetData, number) == 56);
static_assert(offsetof(viewer::PropertySetData, extra) == 64);
static_assert(sizeof(viewer::PropertySetData2) == 72);
static_assert(offsetof(viewer::PropertySetData2, value_type) == 40);
static_assert(offsetof(viewer::PropertySetData2, text) == 48);
static_assert(offsetof(viewer::PropertySetData2, number) == 56);
static_assert(offsetof(viewer::Property2, value_type) == 16);
static_assert(offsetof(viewer::Property2, text) == 24);
static_assert(sizeof(viewer::RelativePos) == 32);
static_assert(offsetof(viewer::RelativePos, x) == 8);
#elif defined(__i386__)
static_assert(sizeof(viewer::ApiVersion) == 8);
static_assert(offsetof(viewer::ApiVersion, minor) == 4);
static_assert(sizeof(viewer::PluginInfo) == 24);
static_assert(offsetof(viewer::PluginInfo, data_folder) == 20);
static_assert(sizeof(viewer::PluginMessage) == 32);
static_assert(offsetof(viewer::PluginMessage, slot1) == 8);
static_assert(offsetof(viewer::PluginMessage, slot2) == 16);
static_assert(offsetof(viewer::PluginMessage, slot3) == 24);
static_assert(sizeof(PluginStatus) == 12);
static_assert(offsetof(PluginStatus, major) == 4);
static_assert(offsetof(PluginStatus, minor) == 8);
static_assert(sizeof(viewer::Vector3d) == 24);
static_assert(sizeof(viewer::Face) == 96);
static_assert(offsetof(viewer::Face, p2) == 24);
static_assert(offsetof(viewer::Face, p3) == 48);
static_assert(offsetof(viewer::Face, normal) == 72);
static_assert(sizeof(viewer::Bounds) == 48);
static_assert(offsetof(viewer::Bounds, max_x) == 24);
static_assert(sizeof(viewer::ObjectInfo) == 36);
static_assert(offsetof(viewer::ObjectInfo, kind) == 4);
static_assert(offsetof(viewer::ObjectInfo, name) == 8);
static_assert(offsetof(viewer::ObjectInfo, description) == 12);
static_assert(offsetof(viewer::ObjectInfo, entity) == 16);
static_assert(offsetof(viewer::ObjectInfo, valid) == 20);
static_assert(sizeof(viewer::ObjectInfo2) == 48);
static_assert(offsetof(viewer::ObjectInfo2, place1) == 8);
static_assert(offsetof(viewer::ObjectInfo2, place2) == 16);
static_assert(offsetof(viewer::ObjectInfo2, guid) == 40);
static_assert(sizeof(viewer::Material) == 24);
static_assert(offsetof(viewer::Material, name) == 8);
static_assert(offsetof(viewer::Material, reserved2) == 16);
static_assert(sizeof(viewer::TypeStyle) == 40);
static_assert(sizeof(viewer::PropertySetData) == 56);
static_assert(offsetof(viewer::PropertySetData, name) == 20);
static_assert(offsetof(viewer::PropertySetData, value_type) == 32);
static_assert(offsetof(viewer::PropertySetData, text) == 36);
static_assert(offsetof(viewer::PropertySetData, number) == 40);
static_assert(offsetof(viewer::PropertySetData, extra) == 48);
static_assert(sizeof(viewer::PropertySetData2) == 56);
static_assert(offsetof(viewer::PropertySetData2, value_type) == 32);
static_assert(offsetof(viewer::PropertySetData2, text) == 36);
static_assert(offsetof(viewer::PropertySetData2, number) == 40);
static_assert(offsetof(viewer::Property2, value_type) == 8);
static_assert(offsetof(viewer::Property2, text) == 16);
static_assert(sizeof(viewer::RelativePos) == 32);
static_assert(offsetof(viewer::RelativePos, x) == 8);
#else
#error "the host records are laid out for x86 only"
#endif
