// Map entries kept for later keys: the renderer's per-object caches (emitter clocks, trail
// histories, label layouts) hand a removed entry's node to a list instead of freeing it,
// and a later key goes into a kept node, so a frame that meets new objects allocates
// nothing once enough nodes are kept.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace mp {

// Room in `map` for n more entries, and kept nodes in `kept` until it holds n (each with a
// default value), with room in the list for `room` nodes.
template <class Map>
void ReserveKeptNodes(Map& map, std::vector<typename Map::node_type>& kept, size_t n, size_t room) {
  // (Never asked to shrink: a smaller bucket table would grow again.)
  if (map.size() + n > map.bucket_count() * map.max_load_factor()) map.reserve(map.size() + n);
  kept.reserve(room);
  while (kept.size() < n) {
    Map one;
    one.emplace(typename Map::key_type{}, typename Map::mapped_type{});
    kept.push_back(one.extract(one.begin()));
  }
}

// Inserts `key` (not in `map`) into the last kept node when there is one, else into a new
// node with a default value. `reused` says which: a reused node keeps its old value (and
// its lists' room) for the caller to make afresh.
template <class Map>
typename Map::iterator InsertKeptNode(Map& map, std::vector<typename Map::node_type>& kept,
                                      const typename Map::key_type& key, bool& reused) {
  reused = !kept.empty();
  if (!reused) return map.emplace(key, typename Map::mapped_type{}).first;
  typename Map::node_type node = std::move(kept.back());
  kept.pop_back();
  node.key() = key;
  return map.insert(std::move(node)).position;
}

}  // namespace mp
