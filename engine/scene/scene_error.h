// The one error a scene file can produce: where (file and JSON path) and what was expected.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class SceneError : public std::runtime_error {
 public:
  SceneError(std::string file, std::string jsonPath, std::string what)
      : std::runtime_error(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + what),
        file_(std::move(file)),
        jsonPath_(std::move(jsonPath)),
        detail_(std::move(what)) {}
  const std::string& file() const { return file_; }
  const std::string& jsonPath() const { return jsonPath_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string file_, jsonPath_, detail_;
};

}  // namespace engine
