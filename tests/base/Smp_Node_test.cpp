/*
 * Tests Smp_Tree and Smp_Node, a linked tree in which each node carries parent, prev, next, first
 * and last child, a tree pointer, a level and a flags byte. A Fixture parses shape texts such as
 * "a(b c(d)) e" into named nodes. Each operation sequence runs step by step, with check_tree
 * verifying every link, level and the tree's node_count after each step, and shape printing the
 * result for comparison. Other cases cover counting during begin_update and end_update, pre-order
 * and visible-row navigation, flag bits, tri-state visibility, sorting, the subtree iterator,
 * branch copying and deletion through the tree.
 */
#include "base/Smp_Node.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A node with a name, copyable through the tree's copy operations.
struct Named : Smp_Node {
  explicit Named(std::string n) : name(std::move(n)) {}
  // The copy appends a quote to the name, so a copied branch can be told apart from its source in
  // shape output.
  Smp_Node* create_copy_node(CopyCallback) override { return new Named(name + "'"); }
  std::string name;
};

struct NamedEx : Smp_Node_Ex {
  NamedEx(std::string n, void* payload) : Smp_Node_Ex(payload), name(std::move(n)) {}
  // The copy receives the same data pointer; the payload is shared, not duplicated.
  Smp_Node* create_copy_node_ex(CopyCallbackEx, void*) override { return new NamedEx(name + "'", data); }
  std::string name;
};

// Valid only for nodes built as Named; each tree in this file holds only those, apart from the
// NamedEx and Counted cases, which never call it.
const std::string& name_of(const Smp_Node* n) { return static_cast<const Named*>(n)->name; }

// Checks every structural invariant of one sibling list and the subtrees below it:
// links both ways, parents, child ends, tree pointers and levels. Returns the node count.
std::uint32_t check_list(Smp_Node* first, Smp_Node* parent, Smp_Tree* tree, std::uint16_t level) {
  std::uint32_t count = 0;
  Smp_Node* prev = nullptr;
  for (Smp_Node* n = first; n != nullptr; prev = n, n = n->next) {
    EXPECT_EQ(n->prev, prev) << name_of(n);
    EXPECT_EQ(n->parent, parent) << name_of(n);
    EXPECT_EQ(n->tree, tree) << name_of(n);
    EXPECT_EQ(n->level, level) << name_of(n);
    // Bits 0xC0 of flags are expected to be clear on every node once an operation has finished.
    EXPECT_EQ(n->flags & 0xC0, 0) << name_of(n);
    // first_child and last_child must be null together or set together.
    EXPECT_EQ(n->first_child == nullptr, n->last_child == nullptr) << name_of(n);
    count += 1 + check_list(n->first_child, n, tree, static_cast<std::uint16_t>(level + 1));
    // Only a node with a parent is checked against a last_child pointer; roots have no such field
    // on a node.
    if (n->next == nullptr && parent != nullptr) {
      EXPECT_EQ(parent->last_child, n) << name_of(n);
    }
  }
  return count;
}

// The invariant checker: run after every operation of every sequence below.
void check_tree(Smp_Tree& tree) {
  const std::uint32_t count = check_list(tree.first_root, nullptr, &tree, 0);
  // While an update is open, node_count is allowed to be stale, so it is compared only when
  // update_count is zero.
  if (tree.update_count == 0) {
    EXPECT_EQ(tree.node_count, count);
  }
}

// A detached node has no parent, siblings or tree and sits at level 0, while its children keep
// level 1 and a null tree.
void check_loose(Smp_Node* top) {
  EXPECT_EQ(top->parent, nullptr);
  EXPECT_EQ(top->prev, nullptr);
  EXPECT_EQ(top->next, nullptr);
  EXPECT_EQ(top->level, 0);
  EXPECT_EQ(top->tree, nullptr);
  check_list(top->first_child, top, nullptr, 1);
}

// Text of a sibling list: "a(b c(d)) e".
std::string shape(const Smp_Node* first) {
  std::string text;
  for (const Smp_Node* n = first; n != nullptr; n = n->next) {
    if (!text.empty()) text += ' ';
    text += name_of(n);
    // Children are printed recursively inside parentheses, which gives the same text format that
    // build accepts.
    if (n->first_child != nullptr) text += "(" + shape(n->first_child) + ")";
  }
  return text;
}

// Builds nodes from a shape text and keeps them by name.
struct Fixture {
  Smp_Tree tree;
  std::map<std::string, Named*> nodes;

  Named* make(const std::string& name) {
    auto* n = new Named(name);
    // The map keeps the latest node per name, so every name in a sequence has to be unique.
    nodes[name] = n;
    return n;
  }
  // at throws for an unknown name, so a typo in a step fails loudly instead of creating an entry.
  Named* operator[](const std::string& name) { return nodes.at(name); }

  // Parses "a(b c(d)) e" into roots of the tree.
  void build(const std::string& text) {
    std::size_t i = 0;
    // i is shared by reference through the recursion, so each level continues where the nested one
    // stopped.
    parse_list(text, i, nullptr);
  }

 private:
  void parse_list(const std::string& text, std::size_t& i, Smp_Node* parent) {
    // The loop stops at ')' and leaves it for the caller, which skips it after the nested list
    // returns.
    while (i < text.size() && text[i] != ')') {
      if (text[i] == ' ') {
        ++i;
        continue;
      }
      std::string name;
      while (i < text.size() && std::strchr(" ()", text[i]) == nullptr) name += text[i++];
      Named* n = make(name);
      // Top-level names become tree roots and the others become last children, so the input order
      // is the sibling order.
      if (parent != nullptr) parent->add_last_child(n);
      else tree.add_root(n);
      if (i < text.size() && text[i] == '(') {
        ++i;
        parse_list(text, i, n);
        ++i;  // ')'
      }
    }
  }
};

struct Sequence {
  const char* name;
  const char* start;
  std::vector<std::function<void(Fixture&)>> steps;
  const char* expected;
};

TEST(SmpTree, OperationSequencesKeepEveryInvariant) {
  // Notes on the expected shapes: remove_prev_next_links detaches a node together with its
  // subtree, leaving it loose for delete. A plain delete unlinks the node first. repleace_by puts
  // the new node in place and appends the old node's children after its own. ADDND_ROOT adds a
  // root at the end of the tree. move_to_as carries the whole subtree along, so a chain of moves
  // nests d, e, a, b and c.
  const std::vector<Sequence> sequences = {
      {"children first and last", "a", {[](Fixture& f) { f["a"]->add_last_child(f.make("c")); }, [](Fixture& f) { f["a"]->add_first_child(f.make("b")); }, [](Fixture& f) { f["a"]->add_last_child(f.make("d")); }}, "a(b c d)"},
      {"siblings of a child", "a(c)", {[](Fixture& f) { f["c"]->add_prev(f.make("b")); }, [](Fixture& f) { f["c"]->add_next(f.make("e")); }, [](Fixture& f) { f["e"]->add_prev(f.make("d")); }}, "a(b c d e)"},
      {"siblings of roots", "b", {[](Fixture& f) { f["b"]->add_prev(f.make("a")); }, [](Fixture& f) { f["a"]->add_next(f.make("x")); }, [](Fixture& f) { f["b"]->add_first_sibling(f.make("first")); }, [](Fixture& f) { f["a"]->add_last_sibling(f.make("last")); }}, "first a x b last"},
      {"tree roots", "m", {[](Fixture& f) { f.tree.add_first_root(f.make("f")); }, [](Fixture& f) { f.tree.add_root(f.make("l")); }}, "f m l"},
      {"first and last sibling of a child", "p(b c)", {[](Fixture& f) { f["c"]->add_first_sibling(f.make("a")); }, [](Fixture& f) { f["a"]->add_last_sibling(f.make("d")); }}, "p(a b c d)"},
      {"placements", "a(b)", {[](Fixture& f) { f["b"]->add_to_as(f.make("r"), ADDND_ROOT); }, [](Fixture& f) { f["b"]->add_to_as(f.make("c1"), ADDND_FIRST_CHILD); }, [](Fixture& f) { f["b"]->add_to_as(f.make("c2"), ADDND_LAST_CHILD); }, [](Fixture& f) { f["b"]->add_to_as(f.make("p"), ADDND_PREV); }, [](Fixture& f) { f["b"]->add_to_as(f.make("n"), ADDND_NEXT); }, [](Fixture& f) { f["b"]->add_to_as(f.make("fs"), ADDND_FIRST_SIBLING); }, [](Fixture& f) { f["b"]->add_to_as(f.make("ls"), ADDND_LAST_SIBLING); }}, "a(fs p b(c1 c2) n ls) r"},
      {"a loose subtree brings its nodes along", "a", {[](Fixture& f) {
         // The subtree is built while loose, where check_loose sees a null tree and relative
         // levels. Attaching it must then set the tree pointer and levels on all four nodes, which
         // check_tree confirms.
         Named* s = f.make("s");
         s->add_last_child(f.make("t"))->add_last_child(f.make("u"));
         s->add_last_child(f.make("v"));
         check_loose(s);
         f["a"]->add_last_child(s);
       }}, "a(s(t(u) v))"},
      {"remove a leaf and a branch", "a(b(c d) e) f", {[](Fixture& f) { f["c"]->remove_prev_next_links(); delete f["c"]; }, [](Fixture& f) { f["b"]->remove_prev_next_links(); check_loose(f["b"]); delete f["b"]; }, [](Fixture& f) { f["a"]->remove_prev_next_links(); check_loose(f["a"]); delete f["a"]; }}, "f"},
      {"delete nodes", "a(b(c d) e) f(g)", {[](Fixture& f) { delete f["b"]; }, [](Fixture& f) { delete f["f"]; }, [](Fixture& f) { delete f["e"]; }}, "a"},
      {"move between parents", "a(b c) d(e)", {[](Fixture& f) { f["e"]->move_to_as(f["a"], ADDND_LAST_CHILD); }, [](Fixture& f) { f["d"]->move_to_as(f["c"], ADDND_PREV); }, [](Fixture& f) { f["b"]->move_to_as(f["c"], ADDND_FIRST_CHILD); }}, "d(e(a(b(c))))"},
      {"delete following siblings", "a(b c d e)", {[](Fixture& f) { f["c"]->del_all_siblings(); }}, "a(b c)"},
      {"delete children", "a(b(x y) c) z", {[](Fixture& f) { f["a"]->del_all_children(); }}, "a z"},
      {"move all children appended", "a(x y) b(p)", {[](Fixture& f) { f["b"]->move_all_childrens_from(f["a"], true); }}, "a b(p x y)"},
      // The moved children end up reversed ahead of the node's own.
      {"move all children to the front", "a(x y z) b(p)", {[](Fixture& f) { f["b"]->move_all_childrens_from(f["a"], false); }}, "a b(z y x p)"},
      {"replace a node", "a(b(c d) e) o(q)", {[](Fixture& f) { f["b"]->repleace_by(f["o"]); check_loose(f["b"]); delete f["b"]; }}, "a(o(q c d) e)"},
      {"replace a root", "r(c) s", {[](Fixture& f) { f["r"]->repleace_by(f.make("n")); delete f["r"]; }}, "n(c) s"},
      {"updates defer recounting", "a(b(c) d) e", {[](Fixture& f) { f.tree.begin_update(); }, [](Fixture& f) { f.tree.begin_update(); }, [](Fixture& f) { delete f["b"]; }, [](Fixture& f) { f["a"]->add_last_child(f.make("n")); }, [](Fixture& f) { f.tree.end_update(); }, [](Fixture& f) { delete f["e"]; }, [](Fixture& f) { f.tree.end_update(); }}, "a(d n)"},
      {"sort recursively", "r(c(z y) a b(q p))", {[](Fixture& f) { f.tree.sort([](const void* x, const void* y) { return name_of(*static_cast<Smp_Node* const*>(x)).compare(name_of(*static_cast<Smp_Node* const*>(y))); }); }}, "r(a b(p q) c(y z))"},
      {"sort stable", "r(b1 a1 b2 a2) q(z a)", {[](Fixture& f) { f.tree.sort_stable([](const Smp_Node* x, const Smp_Node* y) { return name_of(x)[0] < name_of(y)[0]; }); }}, "r(a1 a2 b1 b2) q(a z)"},
      {"delete everything", "a(b) c(d(e))", {[](Fixture& f) { f.tree.del_all_nodes(); }, [](Fixture& f) { f.tree.add_root(f.make("n")); }}, "n"},
  };
  for (const Sequence& seq : sequences) {
    SCOPED_TRACE(seq.name);
    // A fresh fixture per sequence keeps node names and counts from leaking between sequences.
    Fixture f;
    f.build(seq.start);
    check_tree(f.tree);
    for (std::size_t i = 0; i < seq.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      seq.steps[i](f);
      // The invariants are checked after every step, not only at the end, so a broken intermediate
      // state is caught at the step that caused it.
      check_tree(f.tree);
    }
    EXPECT_EQ(shape(f.tree.first_root), seq.expected);
  }
}

TEST(SmpTree, CountsLeavesAndRecountsBranches) {
  Fixture f;
  f.build("a(b(c d) e) f");
  EXPECT_EQ(f.tree.node_count, 6u);
  // Deleting a leaf only decrements the count: 6 becomes 5.
  delete f["e"];
  EXPECT_EQ(f.tree.node_count, 5u);
  f.tree.node_count = 99;  // stale on purpose: unlinking a branch recounts from scratch
  f["b"]->remove_prev_next_links();
  delete f["b"];
  EXPECT_EQ(f.tree.node_count, 2u);
  // While the update is open the count stays 2. end_update recounts and finds only a.
  f.tree.begin_update();
  delete f["f"];
  EXPECT_EQ(f.tree.node_count, 2u) << "no recount while an update is open";
  f.tree.end_update();
  EXPECT_EQ(f.tree.node_count, 1u);
}

TEST(SmpTree, PlacementAboveSixAndRootWithoutTreeDoNothing) {
  Named loose("x");
  auto* n = new Named("n");
  // On a loose node that belongs to no tree, ADDND_ROOT does nothing and returns n. An unknown
  // placement such as 7 is ignored the same way.
  EXPECT_EQ(loose.add_to_as(n, ADDND_ROOT), n);
  EXPECT_EQ(loose.add_to_as(n, 7), n);
  check_loose(n);
  check_loose(&loose);
  delete n;
}

TEST(SmpTree, NavigationInPreOrder) {
  Fixture f;
  f.build("a(b(c d) e) f(g)");
  std::string forward, backward;
  // get_next walks in pre-order across all roots, and get_prev walks back in exactly the reverse
  // order.
  for (Smp_Node* n = f.tree.first_root; n != nullptr; n = n->get_next()) forward += name_of(n);
  for (Smp_Node* n = f["g"]; n != nullptr; n = n->get_prev()) backward += name_of(n);
  EXPECT_EQ(forward, "abcdefg");
  EXPECT_EQ(backward, "gfedcba");
  // get_next_parental_node takes the next sibling of the node or of its nearest ancestor that has
  // one. get_prev_parental_node takes only a previous sibling and gives null for a first child
  // instead of its parent.
  EXPECT_EQ(f["b"]->get_next_parental_node(), f["e"]);
  EXPECT_EQ(f["d"]->get_next_parental_node(), f["e"]);
  EXPECT_EQ(f["g"]->get_next_parental_node(), nullptr);
  EXPECT_EQ(f["d"]->get_prev_parental_node(), f["c"]);
  EXPECT_EQ(f["c"]->get_prev_parental_node(), nullptr);
  EXPECT_EQ(f["e"]->get_first_sibling(), f["b"]);
  EXPECT_EQ(f["b"]->get_last_sibling(), f["e"]);
  EXPECT_EQ(f["f"]->get_first_sibling(), f["a"]);
  EXPECT_EQ(f["a"]->get_last_sibling(), f["f"]);
  EXPECT_EQ(f["a"]->get_last_last_child(), f["e"]);
  EXPECT_EQ(f["d"]->get_main_parent(), f["a"]);
  EXPECT_EQ(f["g"]->get_root(), f["a"]) << "the tree's first root, not g's own top ancestor";
  EXPECT_EQ(f["a"]->get_children_count(), 2);
  // get_child_no counts from 1: 0 and any number above the child count give null.
  EXPECT_EQ(f["a"]->get_child_no(0), nullptr);
  EXPECT_EQ(f["a"]->get_child_no(2), f["e"]);
  EXPECT_EQ(f["a"]->get_child_no(3), nullptr);
  EXPECT_TRUE(f["d"]->has_parent(f["a"]));
  // A node is not its own parent.
  EXPECT_FALSE(f["d"]->has_parent(f["d"]));
  EXPECT_EQ(f.tree.get_last_root(), f["f"]);
  // A null argument asks for the last root. A leaf has no last child, so the result is null.
  EXPECT_EQ(f.tree.tree_get_last_child(nullptr), f["f"]);
  EXPECT_EQ(f.tree.tree_get_last_child(f["b"]), f["d"]);
  EXPECT_EQ(f.tree.tree_get_last_child(f["d"]), nullptr);

  Smp_Tree empty;
  EXPECT_EQ(empty.get_last_root(), nullptr);
  EXPECT_EQ(empty.tree_get_last_child(nullptr), nullptr);
}

TEST(SmpTree, VisibleRowsSkipCollapsedChildlessAndHidden) {
  Fixture f;
  f.build("a(b(c) d(e) h(i)) f(g)");
  auto rows = [&] {
    std::string text;
    for (Smp_Node* n = f.tree.first_root; n != nullptr; n = n->get_next_visible()) text += name_of(n);
    return text;
  };
  // Collapsed nodes hide their children, so only the roots are listed at first.
  EXPECT_EQ(rows(), "af");
  f["a"]->set_expanded(true);
  f["b"]->set_expanded(true);
  f["d"]->set_expanded(true);
  f["d"]->set_childless(true);
  f["h"]->set_hidden(true);
  f["h"]->set_expanded(true);
  f["f"]->set_expanded(true);
  // d is expanded but marked childless, so e is skipped, and h is hidden, so h and i are skipped,
  // even though h is expanded.
  EXPECT_EQ(rows(), "abcdfg");
  f["d"]->change_state();
  EXPECT_TRUE(f["d"]->get_expanded()) << "a childless node keeps its state";
  // change_state toggles expansion, so collapsing b drops c from the rows.
  f["b"]->change_state();
  EXPECT_EQ(rows(), "abdfg");
  EXPECT_FALSE(f["c"]->visible());
  // expand on c opens the collapsed b above it, which makes c visible again.
  f["c"]->expand();
  EXPECT_TRUE(f["c"]->visible());
  EXPECT_TRUE(f["i"]->visible()) << "hidden marks are not looked at";
}

TEST(SmpTree, ShowAllFromTheMiddleAlsoShowsFollowingNodes) {
  Fixture f;
  f.build("a(b(c) d) e");
  for (auto& [name, n] : f.nodes) n->set_hidden(true);
  // show_all on b clears the hidden flag on b, on its subtree and on every node after it in
  // pre-order, but not on a, which comes earlier.
  f["b"]->show_all();
  for (const char* shown : {"b", "c", "d", "e"}) EXPECT_EQ(f[shown]->flags & Smp_Node::HIDDEN, 0) << shown;
  EXPECT_NE(f["a"]->flags & Smp_Node::HIDDEN, 0);
  f.tree.show_all();
  EXPECT_EQ(f["a"]->flags & Smp_Node::HIDDEN, 0);
}

TEST(SmpTree, FlagSettersReturnTheFlagsByte) {
  Named n("n");
  // The returns show the layout: hidden is 0x04, childless 0x08, expanded 0x10 and checked 0x20,
  // and VISIBLE_3_UNDETERMINED fills the low two bits with 3.
  EXPECT_EQ(n.set_hidden(true), 0x04);
  EXPECT_EQ(n.set_childless(true), 0x0C);
  EXPECT_EQ(n.set_expanded(true), 0x1C);
  EXPECT_EQ(n.set_checked(true), 0x3C);
  n.set_visible_3(VISIBLE_3_UNDETERMINED);
  EXPECT_EQ(n.flags, 0x3F);
  EXPECT_EQ(n.set_hidden(false), 0x3B);
  EXPECT_EQ(n.get_extern_visibility_3(), 3);
}

TEST(SmpTree, TriStateFolding) {
  struct Row {
    const char* name;
    std::vector<std::uint8_t> children;
    std::uint8_t own;
    std::uint8_t expected;
  };
  // The fold ignores any value of 3, the node's own included. It yields the common value when all
  // remaining ones agree, 2 when they differ, and the node's own value for a leaf. The result is
  // also stored as the node's extern value.
  const std::vector<Row> rows = {
      {"all on", {1, 1}, 3, 1},
      {"mixed children", {0, 1}, 3, 2},
      {"undetermined children ignored", {3, 0, 3}, 3, 0},
      // The node's stored value takes part, so a stale own value makes the result mixed.
      {"own value differs", {1, 1}, 0, 2},
      {"leaf keeps its own", {}, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Named parent("p");
    // add_last_child returns the child it added, so the value can be set on it in the same
    // statement.
    for (std::uint8_t v : row.children) parent.add_last_child(new Named("c"))->set_visible_3(v);
    parent.set_visible_3(row.own);
    EXPECT_EQ(parent.check_branch_visibility_3(), row.expected);
    EXPECT_EQ(parent.get_extern_visibility_3(), row.expected);
  }
}

TEST(SmpTree, LevelConnectionBits) {
  Fixture f;
  f.build("a(b(c) d)");
  f["a"]->set_expanded(true);
  // Each call passes a level index, so the same node d yields one mask at its own level 1 and
  // another at its ancestor's level 0.
  EXPECT_EQ(f["a"]->get_level_connection(0), 0x11);
  EXPECT_EQ(f["d"]->get_level_connection(1), 0x01);
  EXPECT_EQ(f["b"]->get_level_connection(0), 0x12 | 0x08);
  EXPECT_EQ(f["d"]->get_level_connection(0), 0x02 | 0x08);
  EXPECT_EQ(f["c"]->get_level_connection(0), 0x04) << "b, the ancestor at level 1, has a next sibling";
}

TEST(SmpTree, SortEdgeCases) {
  static int calls = 0;
  const Smp_Node::Compare counting = [](const void*, const void*) {
    ++calls;
    return 0;
  };
  Fixture f;
  f.build("r(s(z y)) q");
  // A null compare, a leaf and a single child all return without calling the compare, which keeps
  // calls at 0.
  f["r"]->sort_branch(nullptr, true);
  f["q"]->sort_branch(counting, true);
  f["r"]->sort_branch(counting, false);
  EXPECT_EQ(calls, 0) << "a single child is not compared";
  // With recursion on, sorting r also sorts the children of s.
  f["r"]->sort_branch([](const void* x, const void* y) { return name_of(*static_cast<Smp_Node* const*>(x)).compare(name_of(*static_cast<Smp_Node* const*>(y))); }, true);
  EXPECT_EQ(shape(f.tree.first_root), "r(s(y z)) q");
  check_tree(f.tree);
}

TEST(SmpTree, IteratorWalksASubtree) {
  Fixture f;
  f.build("a(b(c) d) e");
  std::string seen;
  // The walk visits the start node and then its descendants in pre-order, and stops at the end of
  // that subtree, so e is not reached.
  Smp_Node_Iterator<Named> it(f["a"]);
  for (Named* n = it.curr(); n != nullptr; n = it.next()) seen += n->name;
  EXPECT_EQ(seen, "abcd");

  seen.clear();
  // Started at the first child with the parent's level as the bound, the walk covers b's subtree
  // and then the following siblings, but not a.
  Smp_Node_Iterator<Named> children(f["a"]->first_child, f["a"]->level);
  for (Named* n = children.curr(); n != nullptr; n = children.next()) seen += n->name;
  EXPECT_EQ(seen, "bcd");

  struct LeavesOnly : Smp_Node_Iterator<Named> {
    using Smp_Node_Iterator::Smp_Node_Iterator;
    // Only nodes after the start pass through this filter, so a appears even though it has
    // children.
    bool is_valid_curr_node() override { return curr_node->first_child == nullptr; }
  };
  seen.clear();
  LeavesOnly leaves(f["a"]);
  for (Named* n = leaves.curr(); n != nullptr; n = leaves.next()) seen += n->name;
  EXPECT_EQ(seen, "acd") << "the start node is visited unfiltered";
}

TEST(SmpTree, CopyBranchCopiesWhatCanBeCopied) {
  Fixture f;
  f.build("a(b(c) d)");
  static std::vector<std::string> visited;
  visited.clear();
  // The callback receives each source node in pre-order. The result is a loose copy, so adding it
  // as a root brings the count to 4 + 4 = 8.
  Smp_Node* copy = f["a"]->create_copy_branch([](Smp_Node* source, Smp_Node*) { visited.push_back(name_of(source)); });
  check_loose(copy);
  EXPECT_EQ(shape(copy), "a'(b'(c') d')");
  EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "c", "d"}));
  f.tree.add_root(copy);
  check_tree(f.tree);
  EXPECT_EQ(f.tree.node_count, 8u);

  Smp_Node plain;
  // A plain Smp_Node yields no copy node, so no branch is built and the result is null.
  EXPECT_EQ(plain.create_copy_branch(nullptr), nullptr);
}

TEST(SmpTree, CopyBranchExPassesTheUserPointer) {
  int payload = 7;
  NamedEx root("r", &payload);
  root.add_last_child(new NamedEx("c", &payload));
  static void* seen_user = nullptr;
  static int calls = 0;
  int user = 0;
  // The user pointer reaches the callback once per copied node: two nodes, two calls.
  Smp_Node* copy = root.create_copy_branch_ex(
      [](Smp_Node*, Smp_Node*, void* u) {
        seen_user = u;
        ++calls;
      },
      &user);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(seen_user, &user);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(static_cast<NamedEx*>(copy->first_child)->data, &payload);
  delete copy;
  EXPECT_EQ(payload, 7) << "the payload is not owned";
}

TEST(SmpTree, DestroyingTheTreeDeletesEveryNode) {
  // alive is static so the local struct can reach it without capturing.
  static int alive = 0;
  struct Counted : Smp_Node {
    Counted() { ++alive; }
    ~Counted() override { --alive; }
  };
  {
    Smp_Tree tree;
    Smp_Node* r = tree.add_root(new Counted);
    r->add_last_child(new Counted)->add_last_child(new Counted);
    tree.add_root(new Counted);
    EXPECT_EQ(alive, 4);
  }
  // Leaving the scope destroys the tree, which must delete all four nodes, nested ones included.
  EXPECT_EQ(alive, 0);
}

}  // namespace
