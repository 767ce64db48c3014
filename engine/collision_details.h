// Collision details of a pair with a custom object: the place where a registered point,
// segment or solid meets a model object, found by the object searches and expressed relative
// to the model object's box.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace collisions {

class bbcache;
class calcache;
struct ObjectElem;
using Registry = std::map<u64, ObjectElem>;

namespace detail {

// One place being built: segments relative to the minimum corner of the reference
// object's box, and the place's box widened by the ends of each, in the same relative
// coordinates.
class PlaceBuilder {
 public:
  PlaceBuilder(u64 reference, const viewer::Bounds& box);
  viewer::RelativePos relative(const viewer::Vector3d& p) const;
  // Appends the segment and widens the place's box by its two ends.
  void add(const viewer::Vector3d& start, const viewer::Vector3d& end);
  Place take() { return std::move(place_); }

 private:
  u64 reference_;
  viewer::Bounds box_;
  Place place_;
};

// Fills out with the places of a pair one of whose ids is at most 30000: the smaller id is the
// custom object, the larger the model object. The record comes from the calculation cache or,
// when missing, from the serial search of the custom object's kind in cfg's domain with the
// run's epsilon. Returns false, out untouched, when the smaller id is not registered or has
// another kind: the pair is then treated as two model objects. Throws Exception when the model
// object has no box; the searches' exceptions pass through.
bool customObjectPlaces(ObjectPair pair, const CollisionsCfg& cfg, const CalculateCfg& run, const calcache& cc,
                        const Registry& custom, bbcache* cache, CollisionsData& data, std::vector<Place>& out);

}  // namespace detail

}  // namespace collisions
