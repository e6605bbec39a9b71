/*
 * Keeps a binary tree of boxes in one vector, with proxies as leaves and each inner node's box
 * enclosing its two children. Creating, moving and destroying a proxy come down to InsertLeaf and
 * RemoveLeaf, which splice an inner node in or out where needed and let Refit walk to the root,
 * rotating and recomputing on the way. Nodes link by index, and freed slots are chained for reuse
 * through their parent field.
 */
#include "platform/physics/AabbTree.h"

#include <algorithm>

namespace droplet {

// May grow the vector, which invalidates references into nodes, so callers hold indices across it.
int32_t AabbTree::AllocateNode() {
    if (freeList == NULL_NODE) {
        nodes.emplace_back();
        return static_cast<int32_t>(nodes.size() - 1);
    }
    int32_t node = freeList;
    freeList = nodes[node].parent;
    nodes[node] = Node{};
    return node;
}

void AabbTree::FreeNode(int32_t node) {
    nodes[node].parent = freeList;
    nodes[node].child1 = nodes[node].child2 = NULL_NODE;
    nodes[node].height = -1;
    freeList = node;
}

int32_t AabbTree::CreateProxy(const Aabb& tight, uint32_t userData) {
    int32_t proxy = AllocateNode();
    nodes[proxy].box = tight.Expanded(MARGIN);
    nodes[proxy].userData = userData;
    nodes[proxy].height = 0;
    InsertLeaf(proxy);
    ++proxyCount;
    return proxy;
}

void AabbTree::DestroyProxy(int32_t proxy) {
    DROPLET_ASSERT(proxy >= 0 && proxy < static_cast<int32_t>(nodes.size()) && nodes[proxy].IsLeaf(),
                   "AabbTree: not a live proxy");
    RemoveLeaf(proxy);
    FreeNode(proxy);
    --proxyCount;
}

bool AabbTree::MoveProxy(int32_t proxy, const Aabb& tight) {
    DROPLET_ASSERT(proxy >= 0 && proxy < static_cast<int32_t>(nodes.size()) && nodes[proxy].IsLeaf(),
                   "AabbTree: not a live proxy");
    // A tight box from 0 to 1 on x is stored as -0.1 to 1.1. Moved to 0.05..1.05 it still fits and
    // nothing changes; moved to 0.2..1.2 the leaf goes back in as 0.1..1.3, under the same proxy
    // id.
    if (nodes[proxy].box.Contains(tight)) return false;
    RemoveLeaf(proxy);
    nodes[proxy].box = tight.Expanded(MARGIN);
    InsertLeaf(proxy);
    return true;
}

void AabbTree::Clear() {
    nodes.clear();
    root = NULL_NODE;
    freeList = NULL_NODE;
    proxyCount = 0;
}

void AabbTree::InsertLeaf(int32_t leaf) {
    if (root == NULL_NODE) {
        root = leaf;
        nodes[root].parent = NULL_NODE;
        return;
    }

    // Walk down to the sibling that adds the least surface area. A child's
    // area and its area grown by the leaf, worked out to price it, are the
    // node's own figures once the walk goes down to it.
    const Aabb leafBox = nodes[leaf].box;
    int32_t index = root;
    float area = nodes[root].box.SurfaceArea();
    float combined = nodes[root].box.Union(leafBox).SurfaceArea();
    while (!nodes[index].IsLeaf()) {
        const Node& node = nodes[index];
        const float cost = 2.0f * combined;
        const float inheritance = 2.0f * (combined - area);
        const Node& c1 = nodes[node.child1];
        const Node& c2 = nodes[node.child2];
        const float area1 = c1.box.SurfaceArea(), grown1 = leafBox.Union(c1.box).SurfaceArea();
        const float area2 = c2.box.SurfaceArea(), grown2 = leafBox.Union(c2.box).SurfaceArea();
        // A leaf child is priced at the whole new parent it would need, an inner child only at its
        // growth. With area 10 and combined 12, stopping costs 24 and inheritance is 4. A leaf
        // child growing to 8 costs 12, an inner child growing from 6 to 7 costs 5, so the walk
        // takes the inner one and carries 6 and 7 down.
        const float cost1 = (c1.IsLeaf() ? grown1 : grown1 - area1) + inheritance;
        const float cost2 = (c2.IsLeaf() ? grown2 : grown2 - area2) + inheritance;
        if (cost < cost1 && cost < cost2) break;
        const bool first = cost1 < cost2;
        index = first ? node.child1 : node.child2;
        area = first ? area1 : area2;
        combined = first ? grown1 : grown2;
    }

    const int32_t sibling = index;
    const int32_t oldParent = nodes[sibling].parent;
    const int32_t newParent = AllocateNode();
    nodes[newParent].parent = oldParent;
    nodes[newParent].box = leafBox.Union(nodes[sibling].box);
    nodes[newParent].height = nodes[sibling].height + 1;
    nodes[newParent].child1 = sibling;
    nodes[newParent].child2 = leaf;
    nodes[sibling].parent = newParent;
    nodes[leaf].parent = newParent;
    if (oldParent == NULL_NODE) {
        root = newParent;
    } else if (nodes[oldParent].child1 == sibling) {
        nodes[oldParent].child1 = newParent;
    } else {
        nodes[oldParent].child2 = newParent;
    }
    Refit(nodes[leaf].parent);
}

void AabbTree::RemoveLeaf(int32_t leaf) {
    // The leaf's own slot is not freed here: DestroyProxy does that afterwards, while MoveProxy
    // inserts it again.
    if (leaf == root) {
        root = NULL_NODE;
        return;
    }
    const int32_t parent = nodes[leaf].parent;
    const int32_t grandParent = nodes[parent].parent;
    const int32_t sibling = nodes[parent].child1 == leaf ? nodes[parent].child2 : nodes[parent].child1;
    // The parent was the root, so the sibling takes over as it is, with nothing above it to refit.
    if (grandParent == NULL_NODE) {
        root = sibling;
        nodes[sibling].parent = NULL_NODE;
        FreeNode(parent);
        return;
    }
    if (nodes[grandParent].child1 == parent) nodes[grandParent].child1 = sibling;
    else nodes[grandParent].child2 = sibling;
    nodes[sibling].parent = grandParent;
    FreeNode(parent);
    Refit(grandParent);
}

// From `node` up to the root: rebalance, then fix heights and boxes.
void AabbTree::Refit(int32_t node) {
    while (node != NULL_NODE) {
        // Balance may put another node in this place, so the walk goes on from its result. Working
        // upwards keeps the child heights it compares current.
        node = Balance(node);
        Node& n = nodes[node];
        n.height = 1 + std::max(nodes[n.child1].height, nodes[n.child2].height);
        n.box = nodes[n.child1].box.Union(nodes[n.child2].box);
        node = n.parent;
    }
}

// One AVL rotation at `iA` when its children's heights differ by more than
// one; returns the node now in iA's place.
int32_t AabbTree::Balance(int32_t iA) {
    Node& A = nodes[iA];
    if (A.IsLeaf() || A.height < 2) return iA;
    const int32_t iB = A.child1, iC = A.child2;
    const int balance = nodes[iC].height - nodes[iB].height;

    auto promote = [&](int32_t iUp, int32_t iStay, bool upWasChild2) {
        // iUp (a child of A) takes A's place; A keeps iStay and one of iUp's children.
        Node& up = nodes[iUp];
        const int32_t iF = up.child1, iG = up.child2;
        up.child1 = iA;
        up.parent = A.parent;
        A.parent = iUp;
        if (up.parent == NULL_NODE) root = iUp;
        else if (nodes[up.parent].child1 == iA) nodes[up.parent].child1 = iUp;
        else nodes[up.parent].child2 = iUp;

        // The taller grandchild stays high and the other sinks under A. Say B has height 0 and C
        // height 2, with F at 1 and G at 0: A takes B and G and gets height 1, C takes A and F and
        // gets 2, where the subtree had 3.
        const bool fTaller = nodes[iF].height > nodes[iG].height;
        const int32_t keep = fTaller ? iF : iG;  // stays under iUp
        const int32_t give = fTaller ? iG : iF;  // moves under A
        up.child2 = keep;
        if (upWasChild2) A.child2 = give;
        else A.child1 = give;
        nodes[give].parent = iA;
        // A comes first, since it now sits below up, whose box and height are built from it.
        A.box = nodes[iStay].box.Union(nodes[give].box);
        A.height = 1 + std::max(nodes[iStay].height, nodes[give].height);
        up.box = A.box.Union(nodes[keep].box);
        up.height = 1 + std::max(A.height, nodes[keep].height);
        return iUp;
    };

    if (balance > 1) return promote(iC, iB, true);
    if (balance < -1) return promote(iB, iC, false);
    return iA;
}

// Returns the height counted up from the leaves, not the stored one, so one wrong value does not
// hide another. A failure only clears ok; the walk still covers the whole subtree.
int AabbTree::CheckSubtree(int32_t node, int32_t parent, bool& ok) const {
    const Node& n = nodes[node];
    if (n.parent != parent) ok = false;
    if (n.IsLeaf()) {
        if (n.height != 0) ok = false;
        return 0;
    }
    int h1 = CheckSubtree(n.child1, node, ok);
    int h2 = CheckSubtree(n.child2, node, ok);
    int h = 1 + std::max(h1, h2);
    if (n.height != h) ok = false;
    if (!n.box.Contains(nodes[n.child1].box) || !n.box.Contains(nodes[n.child2].box)) ok = false;
    return h;
}

bool AabbTree::IsValid() const {
    // With no root there is nothing to walk, so the proxy count is checked instead.
    if (root == NULL_NODE) return proxyCount == 0;
    bool ok = true;
    CheckSubtree(root, NULL_NODE, ok);
    return ok;
}

}  // namespace droplet
