#include "platform/devex/dxCore.h"

namespace {

int g_depth = 0;
int g_freed_outside = 0;

}  // namespace

void dxInitialize() { ++g_depth; }

void dxFinalize() {
  if (g_depth > 0) --g_depth;
}

namespace devex {

int initialize_depth() { return g_depth; }

int objects_freed_outside_library() { return g_freed_outside; }

void note_object_freed() {
  if (g_depth == 0) ++g_freed_outside;
}

}  // namespace devex
