#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Assert.h"
#include "platform/physics/Aabb.h"

namespace droplet {

// The broad phase: a dynamic bounding-volume tree (surface-area cost on
// insertion, AVL rotations to stay balanced). Each proxy stores a "fat" box,
// its tight box grown by MARGIN, so small moves of a collider cost nothing;
// a move out of the fat box re-inserts the leaf, O(log n).
class AabbTree {
public:
    static constexpr int32_t NULL_NODE = -1;
    static constexpr float MARGIN = 0.1f;  // metres added around each tight box

    // Returns the proxy id; userData is handed back by queries.
    int32_t CreateProxy(const Aabb& tight, uint32_t userData);
    void DestroyProxy(int32_t proxy);
    // Returns true when the leaf had to be re-inserted.
    bool MoveProxy(int32_t proxy, const Aabb& tight);
    void Clear();

    uint32_t GetUserData(int32_t proxy) const { return nodes[proxy].userData; }
    const Aabb& GetFatAabb(int32_t proxy) const { return nodes[proxy].box; }
    int Height() const { return root == NULL_NODE ? 0 : nodes[root].height; }
    int ProxyCount() const { return proxyCount; }
    // Checks parent links, heights and boxes (tests).
    bool IsValid() const;

    // Calls callback(userData) for each proxy whose fat box overlaps `box`;
    // the callback returns false to stop.
    template <typename Callback>
    void Query(const Aabb& box, Callback&& callback) const;

    // Walks proxies whose fat box the ray meets within maxDistance; the
    // callback(userData, maxDistance) returns the new maxDistance (the hit
    // distance to clip, or the value given to go on; negative stops).
    template <typename Callback>
    void RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance, Callback&& callback) const;

private:
    struct Node {
        Aabb box;
        int32_t parent = NULL_NODE;  // next free node when on the free list
        int32_t child1 = NULL_NODE;
        int32_t child2 = NULL_NODE;
        int32_t height = -1;  // leaf 0, free -1
        uint32_t userData = 0;
        bool IsLeaf() const { return child1 == NULL_NODE; }
    };
    static constexpr int STACK_SIZE = 256;

    int32_t AllocateNode();
    void FreeNode(int32_t node);
    void InsertLeaf(int32_t leaf);
    void RemoveLeaf(int32_t leaf);
    int32_t Balance(int32_t node);
    void Refit(int32_t node);
    int CheckSubtree(int32_t node, int32_t parent, bool& ok) const;

    std::vector<Node> nodes;
    int32_t root = NULL_NODE;
    int32_t freeList = NULL_NODE;
    int proxyCount = 0;
};

template <typename Callback>
void AabbTree::Query(const Aabb& box, Callback&& callback) const {
    if (root == NULL_NODE) return;
    // The walk holds at most one waiting sibling per level: height + 1 entries.
    DROPLET_ASSERT(nodes[root].height < STACK_SIZE, "AabbTree: the tree is too deep for the query stack");
    int32_t stack[STACK_SIZE];
    int count = 0;
    stack[count++] = root;
    while (count > 0) {
        const Node& node = nodes[stack[--count]];
        if (!node.box.Overlaps(box)) continue;
        if (node.IsLeaf()) {
            if (!callback(node.userData)) return;
        } else {
            stack[count++] = node.child1;
            stack[count++] = node.child2;
        }
    }
}

template <typename Callback>
void AabbTree::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance, Callback&& callback) const {
    if (root == NULL_NODE) return;
    // Finite inverses keep the slab test free of 0 * inf.
    glm::vec3 inv;
    for (int i = 0; i < 3; ++i)
        inv[i] = std::abs(direction[i]) > 1e-20f ? 1.0f / direction[i] : (direction[i] < 0.0f ? -1e20f : 1e20f);
    DROPLET_ASSERT(nodes[root].height < STACK_SIZE, "AabbTree: the tree is too deep for the ray stack");
    int32_t stack[STACK_SIZE];
    int count = 0;
    stack[count++] = root;
    while (count > 0) {
        const Node& node = nodes[stack[--count]];
        glm::vec3 t1 = (node.box.min - origin) * inv;
        glm::vec3 t2 = (node.box.max - origin) * inv;
        glm::vec3 lo = glm::min(t1, t2), hi = glm::max(t1, t2);
        float enter = std::max(std::max(lo.x, lo.y), std::max(lo.z, 0.0f));
        float exit = std::min(std::min(hi.x, hi.y), std::min(hi.z, maxDistance));
        if (enter > exit) continue;
        if (node.IsLeaf()) {
            maxDistance = callback(node.userData, maxDistance);
            if (maxDistance < 0.0f) return;
        } else {
            stack[count++] = node.child1;
            stack[count++] = node.child2;
        }
    }
}

}  // namespace droplet
