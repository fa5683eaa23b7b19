// Loading good scene files: fields of every kind, prefabs with overrides, references by path,
// templates, assets, and reload.
#include "engine/scene/scene_loader.h"

#include <gtest/gtest.h>

#include "engine/core/asset_library.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/state_dump.h"
#include "scene_test_types.h"

using namespace engine;
using scenetest::Probe;

namespace {
const std::string kFixtures = std::string(FORGELINE_SOURCE_DIR) + "/tests/engine/scene/fixtures/";

Probe& ProbeAt(Engine& e, const char* path) {
  GameObject* o = e.FindObject(path);
  // EXPECT is used because the ASSERT macros return without a value and so compile only in
  // functions returning void.
  EXPECT_NE(o, nullptr) << path;
  Probe* p = o ? o->GetComponent<Probe>() : nullptr;
  EXPECT_NE(p, nullptr) << path;
  return *p;
}

// GoogleTest builds a new fixture for each test, so every test gets its own engine with a freshly
// loaded scene, and changes made by one test don't reach the next.
class SceneLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    e.SetSceneLoader(SceneFileLoader(kFixtures + "valid.json"));
    e.LoadScene();
  }
  Engine e;
};
}  // namespace

TEST_F(SceneLoaderTest, ReadsEveryKindOfField) {
  Probe& p = ProbeAt(e, "/Player");
  EXPECT_EQ(p.count, 3);
  EXPECT_FLOAT_EQ(p.speed, 1.5f);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.text, "hi");
  EXPECT_EQ(p.offset, Vec3(1, 2, 3));
  // The extra parentheses keep the commas inside the braces from being read as separators between
  // macro arguments.
  EXPECT_EQ(p.tint, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(p.mood, scenetest::Mood::Happy);
  EXPECT_EQ(p.target.get(), e.FindObject("/Factory/Station2/Pile"));
  EXPECT_EQ(p.buddy.get(), &ProbeAt(e, "/Factory/Station1"));
  // ASSERT stops the test here if the size is wrong, before the elements are indexed.
  ASSERT_EQ(p.slots.size(), 2u);
  EXPECT_EQ(p.slots[0].point.get(), &e.FindObject("/Factory/Station1/Pile/Point")->transform());
  EXPECT_FALSE(p.slots[1].point);
  ASSERT_TRUE(p.paint);
  EXPECT_FLOAT_EQ(p.paint->color.r, 0.5f);
  GameObject& player = *e.FindObject("/Player");
  EXPECT_EQ(player.tag, "Player");
  // Compared with a tolerance, since the angle may come back with a small rounding error.
  EXPECT_NEAR(player.transform().eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(player.transform().localScale(), Vec3(2));
}

// Both stations hold objects with the same relative paths, so a reference resolved in the wrong
// instance would show up as the other station's Pile.
TEST_F(SceneLoaderTest, PrefabReferencesStayInsideEachInstance) {
  Probe& s1 = ProbeAt(e, "/Factory/Station1");
  Probe& s2 = ProbeAt(e, "/Factory/Station2");
  EXPECT_EQ(s1.target.get(), e.FindObject("/Factory/Station1/Pile"));
  EXPECT_EQ(s2.target.get(), e.FindObject("/Factory/Station2/Pile"));
  ASSERT_EQ(s1.points.size(), 2u);
  EXPECT_EQ(s1.points[1].get(),
            &e.FindObject("/Factory/Station1")->transform());  // "/" = prefab root
  EXPECT_EQ(s1.count, 1);
  EXPECT_EQ(s2.count, 7);  // instance override
  EXPECT_EQ(s2.paint->name, "Rust");
  EXPECT_EQ(e.FindObject("/Factory/Station1")->transform().position(), Vec3(1, 0, 0));
  EXPECT_EQ(e.FindObject("/Factory/Station2/Pile/Point")->transform().position(), Vec3(5, 1, 2));
}

TEST_F(SceneLoaderTest, OverridesWriteFromTheInstanceFile) {
  // A lookup by path also reaches inactive objects, whereas FindObjectsOfType skips them.
  GameObject& pile2 = *e.FindObject("/Factory/Station2/Pile");
  EXPECT_FALSE(pile2.activeSelf());
  // The overridden reference leads from Station2 into Station1, so a path written in an override
  // is not confined to the instance it changes.
  EXPECT_EQ(pile2.GetComponent<Probe>()->target.get(), e.FindObject("/Factory/Station1"));
  EXPECT_EQ(ProbeAt(e, "/Factory/Station1/Pile").target.get(), e.FindObject("/Factory/Station1"));
}

TEST_F(SceneLoaderTest, TemplatesLiveOutsideTheScene) {
  Probe& p = ProbeAt(e, "/Player");
  ASSERT_TRUE(p.blueprint);
  GameObject& tmpl = *p.blueprint;
  EXPECT_TRUE(tmpl.isTemplate());
  EXPECT_EQ(e.FindObject("/Note"), nullptr);
  // Two stations, Station1/Pile and the player; Station2/Pile and Parked are inactive, the
  // template is outside the scene.
  EXPECT_EQ(e.FindObjectsOfType<Probe>().size(), 4u);
  // Made after the count above, since an active copy would add another Probe to the scene.
  GameObject& copy = e.Instantiate(tmpl);
  EXPECT_FALSE(copy.isTemplate());
  EXPECT_EQ(copy.GetComponent<Probe>()->target.get(), &copy);  // remapped to the copy
  EXPECT_TRUE(copy.GetComponent<Probe>()->awoken());
}

TEST_F(SceneLoaderTest, InactiveAndDisabledAsWritten) {
  GameObject& parked = *e.FindObject("/Parked");
  EXPECT_FALSE(parked.activeSelf());
  // GetComponent returns the component even though it is disabled and its object inactive.
  EXPECT_FALSE(parked.GetComponent<Probe>()->enabled());
  EXPECT_FALSE(parked.GetComponent<Probe>()->awoken());
}

TEST_F(SceneLoaderTest, ReloadBuildsAFreshSceneAndKeepsPrefs) {
  // Finding /Player again would not prove a reload, as the old object has the same path. This Ref
  // turns empty once the old object is gone.
  Ref<GameObject> before(e.FindObject("/Player"));
  e.prefs().SetInt("Kept", 5);
  // Requests only take effect in the next Step, and two of them lead to a single reload: one load
  // from SetUp plus one here gives the count of 2.
  e.RequestSceneReload();
  e.RequestSceneReload();
  e.Step();
  EXPECT_FALSE(before);
  EXPECT_NE(e.FindObject("/Player"), nullptr);
  EXPECT_EQ(e.sceneLoadCount(), 2);
  EXPECT_EQ(e.prefs().GetInt("Kept"), 5);
}

TEST_F(SceneLoaderTest, DumpShowsObjectsFieldsAndPrefs) {
  // 12.5 has an exact binary form, so it survives the way from float to the dump and can be
  // compared without a tolerance.
  e.prefs().SetFloat("TotalMoney", 12.5f);
  e.Step();
  auto dump = DumpState(e);
  // Loading does not advance the frame counter; the single Step above does.
  EXPECT_EQ(dump["frame"], 1);
  EXPECT_EQ(dump["prefs"]["TotalMoney"]["type"], "float");
  EXPECT_EQ(dump["prefs"]["TotalMoney"]["value"], 12.5);
  // Without this flag the test would pass with nothing checked if /Player were missing from the
  // dump.
  bool found = false;
  for (const auto& o : dump["objects"]) {
    if (o["path"] != "/Player") continue;
    found = true;
    const auto& fields = o["components"][0]["fields"];
    EXPECT_EQ(fields["mood"], "Happy");
    // References are dumped as text: scene objects and components as the object's path, assets by
    // name, and templates with a "template:" prefix, since they have no place in the scene.
    EXPECT_EQ(fields["buddy"], "/Factory/Station1");
    EXPECT_EQ(fields["slots"][0]["point"], "/Factory/Station1/Pile/Point");
    EXPECT_EQ(fields["paint"], "Ash");
    EXPECT_EQ(fields["blueprint"], "template:/Note");
  }
  EXPECT_TRUE(found);
}
