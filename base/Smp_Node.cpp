// The intrusive tree: linking keeps the neighbours, the parent's child ends, the tree's
// root list, the levels and the tree's node count right; removals inside an update leave
// the count to the outermost end_update.
#include "base/Smp_Node.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/assertions.h"

// ---------------------------------------------------------------------------------------
// Smp_Node: lifetime and linking

Smp_Node::~Smp_Node() {
  while (first_child != nullptr) delete first_child;
  // Runs after the loop above; each child's destructor unlinks that child, so first_child advances
  // until none is left.
  remove_prev_next_links();
}

// Sets tree and level for n and its whole subtree, adding one to owner's node_count per node. With
// a null owner, nothing is counted.
void Smp_Node::adopt(Smp_Node* n, Smp_Tree* owner, std::uint16_t depth) {
  n->tree = owner;
  n->level = depth;
  if (owner != nullptr) ++owner->node_count;
  // Pre-order walk of n's subtree, each node one level below its parent.
  for (Smp_Node* c = n->first_child; c != nullptr;) {
    c->tree = owner;
    // The pre-order walk sets a parent's level before reaching its children.
    c->level = static_cast<std::uint16_t>(c->parent->level + 1);
    if (owner != nullptr) ++owner->node_count;
    if (c->first_child != nullptr) {
      c = c->first_child;
      continue;
    }
    while (c != n && c->next == nullptr) c = c->parent;
    // Climbing stops at n, so the walk never follows n's own next. Example: n with children a
    // (child b) and c visits a, b, c and adds 4 to the count.
    c = c == n ? nullptr : c->next;
  }
}

Smp_Node* Smp_Node::add_first_child(Smp_Node* n) {
  // has_parent(n) rejects an n that is an ancestor of this node, which would make a cycle.
  COLL_ASSERT(n != nullptr && n->is_unlinked() && n != this && !has_parent(n));
  n->parent = this;
  n->next = first_child;
  // An empty child list makes n also the last child.
  if (first_child != nullptr) first_child->prev = n;
  else last_child = n;
  first_child = n;
  // The subtree joins this node's tree one level deeper and is counted there.
  adopt(n, tree, static_cast<std::uint16_t>(level + 1));
  return n;
}

Smp_Node* Smp_Node::add_last_child(Smp_Node* n) {
  COLL_ASSERT(n != nullptr && n->is_unlinked() && n != this && !has_parent(n));
  n->parent = this;
  n->prev = last_child;
  if (last_child != nullptr) last_child->next = n;
  else first_child = n;
  last_child = n;
  adopt(n, tree, static_cast<std::uint16_t>(level + 1));
  return n;
}

Smp_Node* Smp_Node::add_prev(Smp_Node* n) {
  COLL_ASSERT(n != nullptr && n->is_unlinked() && n != this && !has_parent(n));
  n->parent = parent;
  n->next = this;
  n->prev = prev;
  // If this node headed its list, the head pointer moves to n: the parent's first_child, or
  // first_root for the first root.
  if (prev != nullptr) prev->next = n;
  else if (parent != nullptr) parent->first_child = n;
  else if (tree != nullptr && tree->first_root == this) tree->first_root = n;
  prev = n;
  // n takes this node's level, because siblings share a level.
  adopt(n, tree, level);
  return n;
}

Smp_Node* Smp_Node::add_next(Smp_Node* n) {
  COLL_ASSERT(n != nullptr && n->is_unlinked() && n != this && !has_parent(n));
  n->parent = parent;
  n->prev = this;
  n->next = next;
  // If this node ended its parent's list, last_child moves to n; the root list keeps no end
  // pointer.
  if (next != nullptr) next->prev = n;
  else if (parent != nullptr) parent->last_child = n;
  next = n;
  adopt(n, tree, level);
  return n;
}

// Roots find their first sibling by walking prev.
Smp_Node* Smp_Node::add_first_sibling(Smp_Node* n) { return get_first_sibling()->add_prev(n); }

Smp_Node* Smp_Node::add_last_sibling(Smp_Node* n) { return get_last_sibling()->add_next(n); }

Smp_Node* Smp_Node::add_to_as(Smp_Node* n, int placement) {
  switch (placement) {
    case ADDND_ROOT:
      // Appends n as the tree's last root; a node with no tree does nothing.
      if (tree != nullptr) tree->add_root(n);
      break;
    case ADDND_FIRST_CHILD: add_first_child(n); break;
    case ADDND_LAST_CHILD: add_last_child(n); break;
    case ADDND_PREV: add_prev(n); break;
    case ADDND_NEXT: add_next(n); break;
    case ADDND_FIRST_SIBLING: add_first_sibling(n); break;
    case ADDND_LAST_SIBLING: add_last_sibling(n); break;
    // Unknown placements link nothing but still return n.
    default: break;
  }
  return n;
}

Smp_Node* Smp_Node::move_to_as(Smp_Node* n, int placement) {
  COLL_ASSERT(n != nullptr && n != this);
  // Unlinking first satisfies the unlinked precondition of the add methods; the subtree moves
  // along with n.
  n->remove_prev_next_links();
  return add_to_as(n, placement);
}

// ---------------------------------------------------------------------------------------
// Unlinking and bulk changes

void Smp_Node::remove_prev_next_links() {
  if (parent != nullptr) {
    // Both tests can hold for an only child, leaving the parent with no children.
    if (parent->first_child == this) parent->first_child = next;
    if (parent->last_child == this) parent->last_child = prev;
  } else if (tree != nullptr && tree->first_root == this) {
    tree->first_root = next;
  }
  // Joins the neighbours across the gap.
  if (prev != nullptr) prev->next = next;
  if (next != nullptr) next->prev = prev;
  parent = prev = next = nullptr;
  // The links are already cleared here, so calc_size counts the tree without this subtree. A leaf
  // just decrements the count. Inside an update, nothing is counted until end_update.
  if (tree != nullptr && tree->update_count == 0) {
    if (first_child != nullptr) tree->calc_size();
    else --tree->node_count;
  }
  // Clears tree and resets levels across the detached subtree, counting nothing.
  adopt(this, nullptr, 0);
}

// Each delete unlinks that child, so first_child advances on every pass.
void Smp_Node::del_all_children() {
  while (first_child != nullptr) delete first_child;
}

// Only the following siblings are deleted; earlier ones remain.
void Smp_Node::del_all_siblings() {
  while (next != nullptr) delete next;
}

void Smp_Node::move_all_childrens_from(Smp_Node* src, bool append) {
  // src must not be an ancestor of this node.
  COLL_ASSERT(src != nullptr && src != this && !has_parent(src));
  // Always takes src's current first child. Appending keeps the order; prepending reverses it, so
  // a, b, c become c, b, a at the front.
  while (Smp_Node* c = src->first_child) {
    c->remove_prev_next_links();
    if (append) add_last_child(c);
    else add_first_child(c);
  }
}

// Clears parent, tree and level of direct children only. Their sibling chain stays linked and
// comes back as its head; node_count and the grandchildren's fields are left as they were.
Smp_Node* Smp_Node::remove_all_childs_links() {
  Smp_Node* head = first_child;
  for (Smp_Node* c = head; c != nullptr; c = c->next) {
    c->parent = nullptr;
    c->tree = nullptr;
    c->level = 0;
  }
  first_child = last_child = nullptr;
  return head;
}

void Smp_Node::repleace_by(Smp_Node* other) {
  // other must not be a descendant of this node.
  COLL_ASSERT(other != nullptr && other != this && !other->has_parent(this));
  // This node's children go to the end of other's children first.
  while (Smp_Node* c = first_child) {
    c->remove_prev_next_links();
    other->add_last_child(c);
  }
  other->remove_prev_next_links();
  add_next(other);
  // other now stands where this node stood; this node is left unlinked and childless.
  remove_prev_next_links();
}

// ---------------------------------------------------------------------------------------
// Navigation

Smp_Node* Smp_Node::get_next() const {
  // Pre-order successor: first child, otherwise the next node after this subtree.
  if (first_child != nullptr) return first_child;
  return get_next_parental_node();
}

Smp_Node* Smp_Node::get_prev() const {
  // Pre-order predecessor: the deepest last descendant of the previous sibling, otherwise the
  // parent.
  if (prev != nullptr) return prev->get_last_last_child();
  return parent;
}

Smp_Node* Smp_Node::get_next_parental_node() const {
  // Returns the next sibling of this node or of its nearest ancestor that has one, skipping this
  // subtree.
  for (const Smp_Node* n = this; n != nullptr; n = n->parent) {
    if (n->next != nullptr) return n->next;
  }
  return nullptr;
}

Smp_Node* Smp_Node::get_prev_parental_node() const {
  for (const Smp_Node* n = this; n != nullptr; n = n->parent) {
    if (n->prev != nullptr) return n->prev;
  }
  return nullptr;
}

Smp_Node* Smp_Node::get_next_visible() const {
  // Descends only into expanded nodes not flagged CHILDLESS; the loop below skips hidden nodes
  // together with their subtrees.
  Smp_Node* n = (flags & CHILDLESS) == 0 && get_expanded() && first_child != nullptr ? first_child
                                                                                    : get_next_parental_node();
  while (n != nullptr && (n->flags & HIDDEN) != 0) n = n->get_next_parental_node();
  return n;
}

Smp_Node* Smp_Node::get_first_sibling() const {
  // Constant time with a parent; roots walk their list.
  if (parent != nullptr) return parent->first_child;
  const Smp_Node* n = this;
  while (n->prev != nullptr) n = n->prev;
  return const_cast<Smp_Node*>(n);
}

Smp_Node* Smp_Node::get_last_sibling() const {
  if (parent != nullptr) return parent->last_child;
  const Smp_Node* n = this;
  while (n->next != nullptr) n = n->next;
  return const_cast<Smp_Node*>(n);
}

Smp_Node* Smp_Node::get_last_last_child() const {
  const Smp_Node* n = this;
  while (n->last_child != nullptr) n = n->last_child;
  return const_cast<Smp_Node*>(n);
}

Smp_Node* Smp_Node::get_main_parent() const {
  const Smp_Node* n = this;
  while (n->parent != nullptr) n = n->parent;
  return const_cast<Smp_Node*>(n);
}

Smp_Node* Smp_Node::get_root() const {
  // Takes the topmost ancestor, then the first root of its list.
  const Smp_Node* n = get_main_parent();
  while (n->prev != nullptr) n = n->prev;
  return const_cast<Smp_Node*>(n);
}

int Smp_Node::get_children_count() const {
  int count = 0;
  for (const Smp_Node* c = first_child; c != nullptr; c = c->next) ++count;
  return count;
}

Smp_Node* Smp_Node::get_child_no(int n) const {
  // Counts from 1; 0, negative or too-large numbers give null.
  if (n <= 0) return nullptr;
  Smp_Node* c = first_child;
  while (c != nullptr && --n > 0) c = c->next;
  return c;
}

bool Smp_Node::has_parent(const Smp_Node* x) const {
  // Checks strict ancestors only, so has_parent(this) is false.
  for (const Smp_Node* a = parent; a != nullptr; a = a->parent) {
    if (a == x) return true;
  }
  return false;
}

bool Smp_Node::visible() const {
  // Checks only that every ancestor is expanded, not this node's own expanded or HIDDEN flags.
  for (const Smp_Node* a = parent; a != nullptr; a = a->parent) {
    if (!a->get_expanded()) return false;
  }
  return true;
}

int Smp_Node::get_level_connection(std::uint16_t L) const {
  // At level L: 0x11 for an expanded node with children, otherwise 0x01.
  if (level == L) return first_child != nullptr && get_expanded() ? 0x11 : 0x01;
  if (level == L + 1) {
    // One level deeper: 0x02, plus 0x10 with a next sibling, plus 0x08 when there is a parent or
    // previous sibling.
    int bits = next != nullptr ? 0x12 : 0x02;
    if (parent != nullptr || prev != nullptr) bits |= 0x08;
    return bits;
  }
  const Smp_Node* a = this;
  while (a != nullptr && a->level > L + 1) a = a->parent;
  return a == nullptr || a->next != nullptr ? 0x04 : 0;
}

// ---------------------------------------------------------------------------------------
// Flags

std::uint8_t Smp_Node::set_flag(std::uint8_t bit, bool on) {
  // Returns the whole flag byte after the change.
  if (on) flags = static_cast<std::uint8_t>(flags | bit);
  else flags = static_cast<std::uint8_t>(flags & ~bit);
  return flags;
}

void Smp_Node::expand() {
  // Expands every ancestor as well, so visible() then holds for this node.
  for (Smp_Node* n = this; n != nullptr; n = n->parent) n->set_expanded(true);
}

void Smp_Node::change_state() {
  // CHILDLESS nodes never toggle.
  if ((flags & CHILDLESS) != 0) return;
  set_expanded(!get_expanded());
}

void Smp_Node::set_visible_3(std::uint8_t v) {
  COLL_ASSERT(v <= VISIBLE_3_UNDETERMINED);
  // Only the tri-state bits change; other flags stay as they were.
  flags = static_cast<std::uint8_t>((flags & ~VISIBILITY_3_MASK) | (v & VISIBILITY_3_MASK));
}

namespace {

// Folds one more value into a tri-state result: undetermined values take no part.
std::uint8_t fold_visibility(std::uint8_t result, std::uint8_t v) {
  // Example: X, undetermined, X folds to X; X then Y gives MIXED, which stays MIXED from then on.
  if (v == VISIBLE_3_UNDETERMINED) return result;
  if (result == VISIBLE_3_UNDETERMINED || result == v) return v;
  return VISIBLE_3_MIXED;
}

}  // namespace

std::uint8_t Smp_Node::check_branch_visibility_3() {
  std::uint8_t result = VISIBLE_3_UNDETERMINED;
  for (Smp_Node* c = first_child; c != nullptr; c = c->next) {
    // Post-order: each child branch is settled, and stored, before this node.
    result = fold_visibility(result, c->check_branch_visibility_3());
  }
  // The node's own value from get_extern_visibility_3 is folded in last; a leaf with an
  // undetermined value stays undetermined.
  result = fold_visibility(result, get_extern_visibility_3());
  set_visible_3(result);
  return result;
}

void Smp_Node::show_all() {
  // get_next continues past this subtree into later siblings and branches, so every node after
  // this one in pre-order is unhidden.
  for (Smp_Node* n = this; n != nullptr; n = n->get_next()) n->set_hidden(false);
}

// ---------------------------------------------------------------------------------------
// Sorting and copying

void Smp_Node::sort_branch(Compare cmp, bool recursive) {
  // With no comparator or no children, nothing changes.
  if (cmp == nullptr || first_child == nullptr) return;
  // A single child needs no reordering, but its branch is still sorted when recursive.
  if (first_child == last_child) {
    if (recursive) first_child->sort_branch(cmp, true);
    return;
  }
  std::vector<Smp_Node*> children;
  for (Smp_Node* c = first_child; c != nullptr; c = c->next) {
    // Grandchildren are sorted before this level is relinked.
    if (recursive && c->first_child != nullptr) c->sort_branch(cmp, true);
    children.push_back(c);
  }
  // cmp receives pointers to the vector's Smp_Node* elements; qsort does not keep equal children
  // in order.
  std::qsort(children.data(), children.size(), sizeof(Smp_Node*), cmp);
  // Only sibling links change; parent, level, tree and node_count stay the same.
  for (std::size_t i = 0; i < children.size(); ++i) {
    children[i]->prev = i == 0 ? nullptr : children[i - 1];
    children[i]->next = i + 1 == children.size() ? nullptr : children[i + 1];
  }
  first_child = children.front();
  last_child = children.back();
}

void Smp_Node::sort_branch_stable(Less less, bool recursive) {
  if (less == nullptr || first_child == nullptr) return;
  if (first_child == last_child) {
    if (recursive) first_child->sort_branch_stable(less, true);
    return;
  }
  std::vector<Smp_Node*> children;
  for (Smp_Node* c = first_child; c != nullptr; c = c->next) {
    if (recursive && c->first_child != nullptr) c->sort_branch_stable(less, true);
    children.push_back(c);
  }
  // Equal children keep their former order.
  std::stable_sort(children.begin(), children.end(), less);
  for (std::size_t i = 0; i < children.size(); ++i) {
    children[i]->prev = i == 0 ? nullptr : children[i - 1];
    children[i]->next = i + 1 == children.size() ? nullptr : children[i + 1];
  }
  first_child = children.front();
  last_child = children.back();
}

// The base node makes no copy, so create_copy_branch on it returns null.
Smp_Node* Smp_Node::create_copy_node(CopyCallback) { return nullptr; }

Smp_Node* Smp_Node::create_copy_branch(CopyCallback callback) {
  Smp_Node* copy = create_copy_node(callback);
  if (copy == nullptr) return nullptr;
  // The callback sees each node's copy before any of its children are copied.
  if (callback != nullptr) callback(this, copy);
  for (Smp_Node* c = first_child; c != nullptr; c = c->next) {
    // Children whose copy fails are skipped; the copy has no tree, so adopting counts nothing.
    if (Smp_Node* child = c->create_copy_branch(callback)) copy->add_last_child(child);
  }
  return copy;
}

Smp_Node* Smp_Node_Ex::create_copy_node_ex(CopyCallbackEx, void*) { return nullptr; }

Smp_Node* Smp_Node_Ex::create_copy_branch_ex(CopyCallbackEx callback, void* user) {
  Smp_Node* copy = create_copy_node_ex(callback, user);
  if (copy == nullptr) return nullptr;
  if (callback != nullptr) callback(this, copy, user);
  for (Smp_Node* c = first_child; c != nullptr; c = c->next) {
    // Children that are not extended nodes have no payload-aware copy.
    auto* ex = dynamic_cast<Smp_Node_Ex*>(c);
    // Skipping a plain child also skips its whole subtree.
    if (ex == nullptr) continue;
    if (Smp_Node* child = ex->create_copy_branch_ex(callback, user)) copy->add_last_child(child);
  }
  return copy;
}

// ---------------------------------------------------------------------------------------
// Smp_Tree

Smp_Tree::~Smp_Tree() {
  // A nonzero update_count stops each root deletion from recounting the tree.
  update_count = 1;
  while (first_root != nullptr) delete first_root;
}

Smp_Node* Smp_Tree::add_root(Smp_Node* n) {
  // The root list has no end pointer, so the last root is found by walking.
  if (Smp_Node* last = get_last_root()) return last->add_next(n);
  return add_first_root(n);
}

Smp_Node* Smp_Tree::add_first_root(Smp_Node* n) {
  COLL_ASSERT(n != nullptr && n->parent == nullptr && n->prev == nullptr && n->next == nullptr);
  if (first_root != nullptr) {
    // The old head moves behind n; linking through it keeps first_root right.
    return first_root->add_prev(n);
  }
  // An empty tree: n becomes the sole root, and its subtree is counted at level 0.
  first_root = n;
  Smp_Node::adopt(n, this, 0);
  return n;
}

void Smp_Tree::del_all_nodes() {
  while (first_root != nullptr) delete first_root;
}

void Smp_Tree::end_update() {
  COLL_ASSERT(update_count > 0);
  // Updates nest; only the outermost end_update recounts.
  if (--update_count == 0) calc_size();
}

void Smp_Tree::calc_size() {
  std::uint32_t count = 0;
  // Counts every node through a full pre-order walk over all roots.
  for (Smp_Node* n = first_root; n != nullptr; n = n->get_next()) ++count;
  node_count = count;
}

Smp_Node* Smp_Tree::get_last_root() const {
  Smp_Node* n = first_root;
  if (n == nullptr) return nullptr;
  while (n->next != nullptr) n = n->next;
  return n;
}

Smp_Node* Smp_Tree::tree_get_last_child(const Smp_Node* node) const {
  // A null node stands for the root list; the end is found by walking rather than through
  // last_child.
  Smp_Node* c = node != nullptr ? node->first_child : first_root;
  if (c == nullptr) return nullptr;
  while (c->next != nullptr) c = c->next;
  return c;
}

void Smp_Tree::show_all() {
  if (first_root != nullptr) first_root->show_all();
}

void Smp_Tree::sort(Smp_Node::Compare cmp) {
  // Sorts each root's branch; the order of the roots themselves is unchanged.
  for (Smp_Node* r = first_root; r != nullptr; r = r->next) r->sort_branch(cmp, true);
}

void Smp_Tree::sort_stable(Smp_Node::Less less) {
  for (Smp_Node* r = first_root; r != nullptr; r = r->next) r->sort_branch_stable(less, true);
}
