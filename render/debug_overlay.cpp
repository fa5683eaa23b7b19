// ImGui through the Debian build of its GLFW and OpenGL3 backends (inside libimgui.a; the GL3
// backend loads desktop GL itself). No imgui.ini is written.
#include "render/debug_overlay.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "engine/core/log.h"
#include "render/window.h"

namespace render {

// Starts the ImGui context, then the GLFW backend, then the GL backend. Each failure undoes the
// steps already done in reverse order, so an object exists only when all three are up and the
// destructor can shut all of them down.
std::unique_ptr<DebugOverlay> DebugOverlay::Create(Window& window, std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().Alpha = 0.92f;
  // The true argument installs ImGui's input callbacks, which call the ones already set on the
  // window. Window callbacks set later would replace ImGui's.
  if (!ImGui_ImplGlfw_InitForOpenGL(window.handle(), true)) {
    ImGui::DestroyContext();
    error = "the debug overlay cannot hook into the window";
    return nullptr;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    error = "the debug overlay cannot start its GL backend";
    return nullptr;
  }
  return std::unique_ptr<DebugOverlay>(new DebugOverlay());
}

// Reverse order of Create: the backends keep their data in the ImGui context, so it goes last.
DebugOverlay::~DebugOverlay() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
}

// ImGui updates this flag in NewFrame, so the answer dates from the latest Draw.
bool DebugOverlay::wantsMouse() const {
  return ImGui::GetIO().WantCaptureMouse;
}

void DebugOverlay::Draw(const DebugInfo& info) {
  // The backends go first: they supply the display size, elapsed time and input that
  // ImGui::NewFrame consumes.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(360, 420), ImGuiCond_FirstUseEver);
  // Begin returns false when the panel is collapsed, yet End has to be called either way, so it
  // sits outside this block.
  if (ImGui::Begin("Debug (F1)")) {
    ImGui::Text("frame %.2f ms   sim time %.2f s", info.frameMs, info.simulatedSeconds);
    if (ImGui::CollapsingHeader("Frame stages", ImGuiTreeNodeFlags_DefaultOpen)) {
      for (const DebugInfo::Stage& s : info.stages) ImGui::Text("%-12s %7.3f ms", s.name, s.ms);
    }
    if (ImGui::CollapsingHeader("Engine stages (last frame)", ImGuiTreeNodeFlags_DefaultOpen)) {
      for (const DebugInfo::Stage& s : info.engineStages)
        ImGui::Text("%-13s %7.3f ms", s.name, s.ms);
    }
    if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) {
      ImGui::Text("live objects %zu   drawn objects %d", info.objects, info.render.objectsVisited);
      ImGui::Text("draw calls %d   mesh instances %d   quads %d", info.render.drawCalls,
                  info.render.meshInstances, info.render.quads);
      for (const auto& [name, value] : info.services) ImGui::Text("%s = %g", name.c_str(), value);
    }
    if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) {
      ImGui::BeginChild("log", ImVec2(0, 0), true);
      const auto& recent = engine::Log::Recent();
      // Shows at most the last 40 entries: with 100 entries it starts at index 60, with 30 at
      // index 0.
      const size_t first = recent.size() > 40 ? recent.size() - 40 : 0;
      for (size_t i = first; i < recent.size(); ++i) {
        const auto& e = recent[i];
        const ImVec4 color = e.level == engine::LogLevel::Error ? ImVec4(1, 0.4f, 0.4f, 1)
                             : e.level == engine::LogLevel::Warning
                                 ? ImVec4(1, 0.85f, 0.4f, 1)
                                 : ImVec4(0.85f, 0.85f, 0.85f, 1);
        // The message is an argument, not the format, so a percent sign in a log line prints as it
        // is.
        ImGui::TextColored(color, "%s", e.message.c_str());
      }
      // Follows new lines only while the view is already at the bottom, so scrolling up to read
      // holds its place. It comes after the loop because it scrolls to the current cursor
      // position.
      if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
      ImGui::EndChild();
    }
  }
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace render
