// Nodes of the two result trees (by collision and by object) that the results window
// shows in its tree grids: each answers its kind, its object, its volume and area and a
// check state that decides whether a collision is drawn, exported and counted. Nodes
// point at the solids of the results window's SolidMap and never own them.
#pragma once

#include <cstdint>
#include <vector>

#include "app/solid.h"
#include "base/Smp_Node.h"
#include "platform/vcl/UnicodeString.h"

namespace node {

// The check state of a node.
enum State : int { None = 0, Unchecked = 1, Checked = 2, Mixed = 3 };

// The kinds that getType answers.
enum Type : int { RootType = 0, CollisionType = 1, ObjectType = 2, SolidType = 3 };

class Node : public Smp_Node {
 public:
  // The plug-in object forgets the node if it is its current node.
  ~Node() override;

  virtual int getType() const = 0;
  // The object the node stands for; null for roots and collisions.
  virtual const solid::Object* getObject() const = 0;
  // The id of that object; 0 for roots and collisions.
  virtual std::uint64_t getObjectId() const = 0;
  // The sum of the direct children's volumes (cubic metres), computed on each call.
  virtual double getVolume();
  // The sum of the direct children's areas (square metres), computed on each call.
  virtual double getArea();
  // Does nothing here.
  virtual void setState(State state);
  // None here.
  virtual State getState() const { return None; }

  // Appends the child as the last one and counts it in childCount.
  Node* appendChild(Node* child);

  // The children appended so far; removing or deleting children does not lower it.
  std::uint32_t childCount = 0;
};

// The root of a tree; expanded when made.
class Root : public Node {
 public:
  explicit Root(UnicodeString caption = UnicodeString());

  int getType() const override { return RootType; }
  const solid::Object* getObject() const override { return nullptr; }
  std::uint64_t getObjectId() const override { return 0; }
  // Sets the state on every child.
  void setState(State state) override;
  // None without children; Mixed as soon as a child's state differs from a non-zero
  // state read before it; otherwise the last child's state.
  State getState() const override;

  UnicodeString text;
};

class Object;

// One colliding pair, numbered from 1, with its two objects as children; checked when made.
class Collision : public Node {
 public:
  // Precondition: solid is not null.
  Collision(int number, solid::Solid* solid);

  int getType() const override { return CollisionType; }
  const solid::Object* getObject() const override { return nullptr; }
  std::uint64_t getObjectId() const override { return 0; }
  double getVolume() override { return solid->getVolume(); }
  double getArea() override { return solid->getArea(); }
  void setState(State newState) override { state = newState; }
  State getState() const override { return state; }

  solid::Solid* solid;
  Object* objectA;
  Object* objectB;
  int number;
  State state = Checked;
};

// One object; in the tree by object, its children are the solids it takes part in.
class Object : public Node {
 public:
  // Fills the object's texts from the object store.
  explicit Object(std::uint64_t id);

  int getType() const override { return ObjectType; }
  const solid::Object* getObject() const override { return &object; }
  std::uint64_t getObjectId() const override { return object.id; }

  // Appends the solid, and a child that names the pair's other object.
  // Precondition: solid is not null.
  void addSolid(solid::Solid* solid, std::uint64_t otherId);

  solid::Object object;
  std::vector<solid::Solid*> solids;
};

// One pair under an object of the tree by object; it names the pair's other object.
class Solid_ : public Node {
 public:
  // Fills the other object's texts from the object store. Precondition: solid is not null.
  Solid_(solid::Solid* solid, std::uint64_t otherId);

  int getType() const override { return SolidType; }
  const solid::Object* getObject() const override { return &object; }
  std::uint64_t getObjectId() const override { return object.id; }
  double getVolume() override { return solid->getVolume(); }
  double getArea() override { return solid->getArea(); }

  solid::Object object;
  solid::Solid* solid;
};

// "x: X\ny: Y\nz: Z" with the centre of the node's solid, each coordinate rounded to 6
// decimals and written with the user's decimal separator and no trailing zeros; empty
// for a node that is neither a collision nor a solid node.
UnicodeString getCenterString(Node* node);
// The same text of a point.
UnicodeString pointText(const viewer::Vector3d& point);

}  // namespace node
