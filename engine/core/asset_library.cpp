/*
 * Looks up and inserts assets in one map keyed by the pair of kind and name, so a name can recur
 * under different kinds.
 */
#include "engine/core/asset_library.h"

namespace engine {

std::shared_ptr<const Asset> AssetLibrary::Find(std::string_view kind,
                                                std::string_view name) const {
  auto it = assets_.find(std::pair<std::string, std::string>(kind, name));
  return it == assets_.end() ? nullptr : it->second.asset;
}

bool AssetLibrary::Add(const std::string& kind, std::shared_ptr<Asset> asset,
                       const std::string& sourceFile) {
  auto key = std::make_pair(kind, asset->name);
  // The first asset wins: a duplicate is refused before anything is moved. The asset must not be
  // null, since its name forms the key.
  if (assets_.count(key)) return false;
  assets_.emplace(std::move(key), Entry{std::move(asset), sourceFile});
  return true;
}

std::string AssetLibrary::SourceOf(std::string_view kind, std::string_view name) const {
  auto it = assets_.find(std::pair<std::string, std::string>(kind, name));
  return it == assets_.end() ? std::string() : it->second.source;
}

}  // namespace engine
