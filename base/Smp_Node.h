// The library's intrusive tree: nodes carry their own links, depth, owning tree and a
// byte of display flags; every tree the system shows or parses is made of subclasses of
// Smp_Node. A node owns its children, a tree its roots. Nothing is locked.
#pragma once

#include <cstdint>

class Smp_Tree;

// Tri-state value of a node (bits 0-1 of its flags).
enum VISIBLE_3_type : std::uint8_t {
  VISIBLE_3_OFF = 0,
  VISIBLE_3_ON = 1,
  VISIBLE_3_MIXED = 2,
  // Ignored when a branch is folded.
  VISIBLE_3_UNDETERMINED = 3,
};

// Placement of a node handed to add_to_as / move_to_as.
enum ADDND_type : int {
  ADDND_ROOT = 0,
  ADDND_FIRST_CHILD = 1,
  ADDND_LAST_CHILD = 2,
  ADDND_PREV = 3,
  ADDND_NEXT = 4,
  ADDND_FIRST_SIBLING = 5,
  ADDND_LAST_SIBLING = 6,
};

class Smp_Node {
 public:
  // Bits of `flags`.
  static constexpr std::uint8_t VISIBILITY_3_MASK = 0x03;
  static constexpr std::uint8_t HIDDEN = 0x04;
  static constexpr std::uint8_t CHILDLESS = 0x08;
  static constexpr std::uint8_t EXPANDED = 0x10;
  static constexpr std::uint8_t CHECKED = 0x20;

  // qsort-style comparator: called with pointers to two node pointers.
  using Compare = int (*)(const void*, const void*);
  // Strict ordering: true when the first node goes before the second.
  using Less = bool (*)(const Smp_Node*, const Smp_Node*);
  // Called with each source node and its fresh copy.
  using CopyCallback = void (*)(Smp_Node* source, Smp_Node* copy);

  Smp_Node() = default;
  Smp_Node(const Smp_Node&) = delete;
  Smp_Node& operator=(const Smp_Node&) = delete;
  // Deletes every child, then unlinks this node (keeping the tree's count right).
  virtual ~Smp_Node();

  virtual void sort_branch(Compare cmp, bool recursive);
  // An unlinked copy of this node alone; null in the base, so only subclasses that
  // override it can be copied.
  virtual Smp_Node* create_copy_node(CopyCallback callback);
  // An unlinked copy of this node with its copied subtree; null when this node cannot be
  // copied.
  virtual Smp_Node* create_copy_branch(CopyCallback callback);
  virtual std::uint8_t get_extern_visibility_3() { return flags & VISIBILITY_3_MASK; }
  virtual void set_extern_visibility_3(std::uint8_t v) { set_visible_3(v); }
  // Debug listing hook; does nothing here.
  virtual int print_data() { return 0; }
  virtual bool get_expanded() const { return (flags & EXPANDED) != 0; }
  virtual std::uint8_t set_expanded(bool expanded) { return set_flag(EXPANDED, expanded); }

  // Linking. The node handed in must be unlinked (it may carry a subtree); each returns it.
  Smp_Node* add_first_child(Smp_Node* n);
  Smp_Node* add_last_child(Smp_Node* n);
  Smp_Node* add_prev(Smp_Node* n);
  Smp_Node* add_next(Smp_Node* n);
  Smp_Node* add_first_sibling(Smp_Node* n);
  Smp_Node* add_last_sibling(Smp_Node* n);
  // Adds n at the placement (ADDND_type); a placement above 6 does nothing.
  Smp_Node* add_to_as(Smp_Node* n, int placement);
  // Unlinks n from wherever it is, then add_to_as.
  Smp_Node* move_to_as(Smp_Node* n, int placement);

  // Unlinking and bulk changes.
  void remove_prev_next_links();
  void del_all_children();
  // Deletes the siblings that follow this node.
  void del_all_siblings();
  // Moves src's children here: appended in order, or each made the first child (which
  // reverses them).
  void move_all_childrens_from(Smp_Node* src, bool append);
  // Detaches the whole child list at once and returns its head. Only the direct children
  // are cleared (parent, tree, level); the tree's count is left as it was.
  Smp_Node* remove_all_childs_links();
  // `other` takes this node's place and its children; this node is unlinked, not deleted.
  void repleace_by(Smp_Node* other);

  // Navigation.
  Smp_Node* get_next() const;
  Smp_Node* get_prev() const;
  Smp_Node* get_next_parental_node() const;
  Smp_Node* get_prev_parental_node() const;
  Smp_Node* get_next_visible() const;
  Smp_Node* get_first_sibling() const;
  Smp_Node* get_last_sibling() const;
  Smp_Node* get_last_last_child() const;
  Smp_Node* get_main_parent() const;
  // The tree's first root (through the topmost ancestor's root list).
  Smp_Node* get_root() const;
  int get_children_count() const;
  // The n-th child counting from 1; null for 0 and past the last child.
  Smp_Node* get_child_no(int n) const;
  // Whether x is a proper ancestor of this node.
  bool has_parent(const Smp_Node* x) const;
  // Whether every ancestor is expanded.
  bool visible() const;
  // Connector bits for drawing tree lines in the column of level L of this node's row.
  int get_level_connection(std::uint16_t L) const;

  // Flags; each setter returns the new flags byte.
  std::uint8_t set_hidden(bool b) { return set_flag(HIDDEN, b); }
  std::uint8_t set_childless(bool b) { return set_flag(CHILDLESS, b); }
  std::uint8_t set_checked(bool b) { return set_flag(CHECKED, b); }
  // Expands this node and every ancestor.
  void expand();
  // Toggles the expansion; nothing for a childless node.
  void change_state();
  void set_visible_3(std::uint8_t v);
  // Folds the tri-state of the children and this node's own value; stores and returns it.
  std::uint8_t check_branch_visibility_3();
  // Clears the hidden mark of this node and every node after it in pre-order.
  void show_all();

  void sort_branch_stable(Less less, bool recursive);

  Smp_Node* parent = nullptr;
  Smp_Node* first_child = nullptr;
  Smp_Node* last_child = nullptr;
  Smp_Node* prev = nullptr;
  Smp_Node* next = nullptr;
  Smp_Tree* tree = nullptr;
  std::uint16_t level = 0;
  std::uint8_t flags = 0;

 private:
  friend class Smp_Tree;
  std::uint8_t set_flag(std::uint8_t bit, bool on);
  // Gives n's subtree the tree and levels of its new place and counts it into the tree.
  static void adopt(Smp_Node* n, Smp_Tree* tree, std::uint16_t level);
  bool is_unlinked() const { return parent == nullptr && prev == nullptr && next == nullptr; }
};

// A node with an untyped payload pointer of the caller's, not owned.
class Smp_Node_Ex : public Smp_Node {
 public:
  using CopyCallbackEx = void (*)(Smp_Node* source, Smp_Node* copy, void* user);

  Smp_Node_Ex() = default;
  explicit Smp_Node_Ex(void* payload) : data(payload) {}

  // An unlinked copy of this node alone; null in the base.
  virtual Smp_Node* create_copy_node_ex(CopyCallbackEx callback, void* user);
  virtual Smp_Node* create_copy_branch_ex(CopyCallbackEx callback, void* user);

  void* data = nullptr;
};

class Smp_Tree {
 public:
  Smp_Tree() = default;
  Smp_Tree(const Smp_Tree&) = delete;
  Smp_Tree& operator=(const Smp_Tree&) = delete;
  // Deletes every root in list order, inside an update so nothing is recounted.
  virtual ~Smp_Tree();

  // n (unlinked) becomes the last root / the first root.
  Smp_Node* add_root(Smp_Node* n);
  Smp_Node* add_first_root(Smp_Node* n);
  void del_all_nodes();
  void begin_update() { ++update_count; }
  // Ends one update; the outermost recounts the nodes.
  void end_update();
  void calc_size();
  Smp_Node* get_last_root() const;
  // The last child of node, or the last root when node is null; null when none.
  Smp_Node* tree_get_last_child(const Smp_Node* node) const;
  void show_all();
  // Sorts the children of every root recursively; the roots keep their order.
  void sort(Smp_Node::Compare cmp);
  void sort_stable(Smp_Node::Less less);

  std::uint32_t node_count = 0;
  Smp_Node* first_root = nullptr;
  std::uint32_t update_count = 0;
};

// Walks a subtree in pre-order: the start node first, then every following node whose
// level is above the base level (with go_on_siblings: not below it) and that
// is_valid_curr_node() accepts.
template <class Node, class Walked = Smp_Node>
class Smp_Node_Iterator {
 public:
  Smp_Node_Iterator() = default;
  // Starts at `start`; the base level is its own level.
  explicit Smp_Node_Iterator(Walked* start) { set(start, start != nullptr ? start->level : 0); }
  Smp_Node_Iterator(Walked* start, std::uint16_t base_level) { set(start, base_level); }
  virtual ~Smp_Node_Iterator() = default;

  void set(Walked* start, std::uint16_t base) {
    curr_node = start;
    base_level = base;
  }
  Node* curr() const { return static_cast<Node*>(curr_node); }
  // Moves to the next accepted node; null at the end of the walk.
  Node* next() {
    do {
      if (curr_node == nullptr) return nullptr;
      Walked* n = static_cast<Walked*>(curr_node->get_next());
      if (n == nullptr || (go_on_siblings ? n->level < base_level : n->level <= base_level)) n = nullptr;
      curr_node = n;
    } while (curr_node != nullptr && !is_valid_curr_node());
    return curr();
  }
  virtual bool is_valid_curr_node() { return true; }

  Walked* curr_node = nullptr;
  std::uint16_t base_level = 0;
  bool go_on_siblings = false;
};
