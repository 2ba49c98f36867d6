#pragma once
// The node graph of a glTF file (.gltf text or .glb binary), checked before
// the model library builds it: nodes list other nodes as children, so a few
// bytes can spell out a tree of 2^40 nodes, a loop, or a chain deeper than
// a stack holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Why the file's nodes cannot be imported: the tree they spell out from
// the scenes' nodes (a child listed twice counts twice) has more than
// maxNodes nodes or is more than maxDepth deep, or a node is its own
// descendant. Empty when they can, and for bytes that are not glTF or whose
// JSON cannot be parsed (the model library says why).
std::string GltfNodeGraphProblem(const std::vector<uint8_t>& bytes, size_t maxNodes, unsigned maxDepth);
