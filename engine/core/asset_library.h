// The scene's assets by kind and name (materials, controllers, sprites, clips, ...), for the
// loader and for code that looks an asset up at run time. Cleared when the scene unloads.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/reflection.h"
#include "engine/core/service.h"

namespace engine {

class AssetLibrary final : public Service {
 public:
  using Service::Service;

  // Null when absent.
  std::shared_ptr<const Asset> Find(std::string_view kind, std::string_view name) const;
  template <class T>
  AssetRef<T> Get(std::string_view name) const {
    return AssetRef<T>(std::static_pointer_cast<const T>(Find(T::kAssetKind, name)));
  }
  // False when an asset of that kind and name is already there.
  bool Add(const std::string& kind, std::shared_ptr<Asset> asset, const std::string& sourceFile);
  // The file that defined the asset, for messages.
  std::string SourceOf(std::string_view kind, std::string_view name) const;
  // The folder tree the scene's asset files must lie in (set by the scene loader; empty for
  // assets made in code).
  void SetFolderTree(std::string tree) { folderTree_ = std::move(tree); }
  const std::string& folderTree() const { return folderTree_; }
  size_t size() const { return assets_.size(); }
  void Clear() { assets_.clear(); }

  void SceneUnloading() override { Clear(); }

 private:
  struct Entry {
    std::shared_ptr<Asset> asset;
    std::string source;
  };
  std::map<std::pair<std::string, std::string>, Entry, std::less<>> assets_;
  std::string folderTree_;
};

}  // namespace engine
