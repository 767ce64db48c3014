/*
 * Checks Proximity: constructor defaults, and getSize, which grows by 240 per detail and 24 per
 * polygon entry over the base of 224. It also checks Insert of segments into a cluster by
 * distance, and the merging of clusters that lie near each other.
 */
#include "engine/Proximity.h"

#include <gtest/gtest.h>


namespace {

using collisions::Cluster;
using collisions::SectionSegment;

// A segment along the x axis from x0 to x1 at y = z = 0.
SectionSegment seg(double x0, double x1) { return {{x0, 0, 0}, {x1, 0, 0}}; }

TEST(Proximity, Constructors) {
  const collisions::Proximity p(7, 9, -2222, false);
  EXPECT_EQ(p.id1, 7u);
  EXPECT_EQ(p.distance, 1e80);
  EXPECT_EQ(p.value, -2222);
  const collisions::Proximity empty;
  EXPECT_EQ(empty.value, 0);
  EXPECT_EQ(empty.getSize(), 224);
  collisions::Proximity q;
  q.details.resize(2);
  q.polygon.resize(3);
  EXPECT_EQ(q.getSize(), 224 + 480 + 72);
}

TEST(Proximity, Insert) {
  const collisions::Proximity p;
  Cluster cluster;
  // Starting with an empty cluster, the first segment is always taken. A gap of exactly d = 1
  // still joins. The third segment starts just over 2 past the cluster's end at 300 and is
  // refused.
  EXPECT_TRUE(p.Insert(cluster, seg(100, 200), 0));
  EXPECT_TRUE(p.Insert(cluster, seg(201, 300), 1.0));  // exactly d away
  EXPECT_FALSE(p.Insert(cluster, seg(301.0 + 1e-9 + 1.0, 400), 1.0));
  EXPECT_EQ(cluster.size(), 2u);
  EXPECT_EQ(p.DistE(seg(1, 2), seg(1, 2)), 0);
}

TEST(Proximity, ClustersMerge) {
  const collisions::Proximity p;
  std::vector<Cluster> clusters;
  // Merging an empty list leaves it empty.
  p.getCollisionClusters(1.0, clusters);
  EXPECT_TRUE(clusters.empty());
  // The segments 0..1 and 1.5..3 are 0.5 apart, within 1, and merge. 10..11 stays a cluster of its
  // own.
  clusters = {{seg(0, 1)}, {seg(1.5, 3)}, {seg(10, 11)}};
  p.getCollisionClusters(1.0, clusters);
  ASSERT_EQ(clusters.size(), 2u);
  EXPECT_EQ(clusters[0].size(), 2u);
  EXPECT_EQ(clusters[1][0].first.x, 10);
}

}  // namespace
