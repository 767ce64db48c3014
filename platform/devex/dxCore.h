// The start and end of the DevExpress library in the plug-in: the plug-in initialises it
// when it is loaded and finalises it when it is unloaded. The stand-in only counts, so
// that a test can see the two calls balance.
#pragma once

void dxInitialize();
void dxFinalize();

namespace devex {

// Initialisations not yet finalised.
int initialize_depth();
// Library objects (ribbon skins) freed while the library was not initialised: each one
// a fault of its owner, who must free them before the library is finalised.
int objects_freed_outside_library();
// Called by the library's objects when they are freed.
void note_object_freed();

}  // namespace devex
