// The start and end of the DevExpress library in the plug-in: the plug-in initialises it
// when it is loaded and finalises it when it is unloaded. The stand-in only counts, so
// that a test can see the two calls balance.
#pragma once

void dxInitialize();
void dxFinalize();

namespace devex {

// Initialisations not yet finalised.
int initialize_depth();

}  // namespace devex
