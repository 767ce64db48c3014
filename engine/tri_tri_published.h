// Triangle-triangle overlap tests of T. Möller's interval method (1997) beside the form with
// the crossing segment that the pair test uses: with divisions, division-free, and with the
// plane normals given in single precision. They share the plane snap and the early rejection
// of the engine's test. Each answers 1 when the triangles overlap, else 0.
#pragma once

// The interval test with divisions; the plane normals are computed from the edges.
int tri_tri_intersect(const double V0[3], const double V1[3], const double V2[3], const double U0[3],
                      const double U1[3], const double U2[3]);
// The division-free variant.
int NoDivTriTriIsect(const double V0[3], const double V1[3], const double V2[3], const double U0[3],
                     const double U1[3], const double U2[3]);
// The interval test with the plane normals N1 of (V0, V1, V2) and N2 of (U0, U1, U2) given;
// the direction of the planes' common line is computed in single precision. Coplanar
// triangles give 0.
int tri_tri_intersect2(const double V0[3], const double V1[3], const double V2[3], const float N1[3],
                       const double U0[3], const double U1[3], const double U2[3], const float N2[3]);
