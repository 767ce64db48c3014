// A collision test: a name, two groups of objects each chosen by a selector, the
// tolerance and the minimum volume, and the colliding pairs that the last calculation
// found. Kept in libraries of XML files and in the host's project file.
#pragma once

#include <set>

#include "engine/Engine.h"
#include "selection/library_object.h"
#include "selection/predicate.h"

namespace collision {

class Config : public library::Object {
 public:
  Config() = default;
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  std::unique_ptr<library::Object> create() const override { return std::make_unique<Config>(); }
  UnicodeString getClassName() const override { return u"Collision"; }
  // Reads "Guid", "Epsilon", "MinVolume" and the children "Name", "FirstGroup" and
  // "SecondGroup", each when present; the results stay as they were. An Epsilon or
  // MinVolume that is not a finite number from 0 up raises EConvertError naming it.
  void read(const _di_IXMLNode& node) override;
  void write(const _di_IXMLNode& node) const override;
  // The first cap of the readers that either selector passes.
  library::Beyond beyondReaders() const override;

  // Back to a new test in place: new GUIDs, the date now, no results.
  void reset();
  // Copies the name, the GUID, both selectors with their lists, Epsilon and MinVolume;
  // the results are emptied and the date stays.
  void copyFrom(const Config& source);
  // Takes the same from source without a copy (source keeps what is left), so that it
  // cannot fail half-way: nothing is allocated. The results are emptied and the date
  // stays.
  void takeFrom(Config& source);

  // The test as a UTF-8 document with the root "Collision" in a stream; errors propagate.
  void saveToStream(TStream* stream) const;
  // Reads the test from a document in a stream; errors propagate and leave the test as
  // it was.
  void loadFromStream(TStream* stream);

  predicate::Selector FirstGroup;
  predicate::Selector SecondGroup;
  std::set<collisions::CollisionResult> results;
  double Epsilon = 0.01;    // metres
  double MinVolume = 0.0;   // cubic metres

 protected:
  std::unique_ptr<library::Object> duplicate() const override;
  void adopt(library::Object& other) override;

 private:
  // The name, the GUID, both selectors with their lists, Epsilon and MinVolume.
  void copySettings(const Config& source);
};

}  // namespace collision
