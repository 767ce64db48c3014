#include "platform/devex/dxCore.h"

namespace {

int g_depth = 0;

}  // namespace

void dxInitialize() { ++g_depth; }

void dxFinalize() {
  if (g_depth > 0) --g_depth;
}

namespace devex {

int initialize_depth() { return g_depth; }

}  // namespace devex
