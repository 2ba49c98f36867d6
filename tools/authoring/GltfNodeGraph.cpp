/*
 * Checks a glTF node graph without building it. The JSON is taken from a .glb's first chunk or
 * from the text itself, and each node's valid child indices are collected. An explicit-stack
 * depth-first walk then gives every node its subtree size and depth once all its children are
 * done. Both counts are capped at the limit plus one, so sums cannot overflow yet still exceed the
 * limit. The scenes' root nodes are summed the same way, and their depth and total are compared
 * with the limits. Unparsable or node-less input yields an empty answer.
 */
#include "tools/authoring/GltfNodeGraph.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

namespace {

using nlohmann::json;

// The JSON text of a .glb file (its first chunk), or the bytes themselves.
std::string JsonText(const std::vector<uint8_t>& bytes) {
  const auto word = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  // A .glb has a 12-byte header, then its first chunk's length at byte 12 and the chunk at byte
  // 20. The length is clamped to the bytes present: a 100-byte file stating 500 yields 80 bytes.
  if (bytes.size() >= 20 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
    const size_t length = std::min<size_t>(word(12), bytes.size() - 20);
    return std::string(bytes.begin() + 20, bytes.begin() + 20 + length);
  }
  return std::string(bytes.begin(), bytes.end());
}

// Each node's children as listed (indices out of range left out).
std::vector<std::vector<size_t>> Children(const json& nodes) {
  std::vector<std::vector<size_t>> children(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].is_object() || !nodes[i].contains("children") || !nodes[i]["children"].is_array()) continue;
    for (const json& c : nodes[i]["children"])
      if (c.is_number_unsigned() && c.get<uint64_t>() < nodes.size()) children[i].push_back(c.get<size_t>());
  }
  return children;
}

struct Subtree {
  size_t nodes = 0;  // counted up to the limit + 1
  unsigned depth = 0;
};

}  // namespace

std::string GltfNodeGraphProblem(const std::vector<uint8_t>& bytes, size_t maxNodes, unsigned maxDepth) {
  const json document = json::parse(JsonText(bytes), nullptr, false);
  if (document.is_discarded() || !document.is_object() || !document.contains("nodes") || !document["nodes"].is_array())
    return "";
  const std::vector<std::vector<size_t>> children = Children(document["nodes"]);
  // Subtree sizes and depths after the children's, with an explicit stack:
  // a node met again while its own subtree is open is its own descendant.
  enum State : uint8_t { kNew, kOpen, kDone };
  std::vector<State> state(children.size(), kNew);
  std::vector<Subtree> subtree(children.size());
  for (size_t start = 0; start < children.size(); ++start) {
    if (state[start] != kNew) continue;
    // Each entry pairs a node with the index of its next child to visit.
    std::vector<std::pair<size_t, size_t>> pending{{start, 0}};  // node, next child
    state[start] = kOpen;
    while (!pending.empty()) {
      auto& [node, next] = pending.back();
      if (next < children[node].size()) {
        // next is advanced before the push, so the parent resumes after this child.
        const size_t child = children[node][next++];
        // An open node lies on the current path, so meeting it again is a cycle. A node that is
        // already done is reused, which counts a shared child once per parent.
        if (state[child] == kOpen) return "node " + std::to_string(child) + " is its own descendant";
        if (state[child] == kNew) {
          state[child] = kOpen;
          pending.push_back({child, 0});
        }
        continue;
      }
      // A leaf is 1 node and 1 deep; a node with two leaf children is 3 nodes and 2 deep.
      Subtree s{1, 1};
      for (size_t child : children[node]) {
        // With maxNodes 1000, two children of 1001 each sum to 1001, not 2002.
        s.nodes = std::min(s.nodes + subtree[child].nodes, maxNodes + 1);
        s.depth = std::max(s.depth, std::min(subtree[child].depth + 1, maxDepth + 1));
      }
      subtree[node] = s;
      state[node] = kDone;
      pending.pop_back();
    }
  }
  size_t total = 0;
  unsigned depth = 0;
  if (document.contains("scenes") && document["scenes"].is_array())
    for (const json& scene : document["scenes"]) {
      if (!scene.is_object() || !scene.contains("nodes") || !scene["nodes"].is_array()) continue;
      for (const json& n : scene["nodes"])
        if (n.is_number_unsigned() && n.get<uint64_t>() < children.size()) {
          // Only nodes reached from a scene's node list count toward the totals.
          total = std::min(total + subtree[n.get<size_t>()].nodes, maxNodes + 1);
          depth = std::max(depth, subtree[n.get<size_t>()].depth);
        }
    }
  if (depth > maxDepth) return "its nodes are nested more than " + std::to_string(maxDepth) + " deep";
  if (total > maxNodes) return "its nodes spell out more than " + std::to_string(maxNodes) + " nodes";
  return "";
}
