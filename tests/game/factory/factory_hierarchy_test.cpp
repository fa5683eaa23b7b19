// The hierarchy rules that the components rely on, checked on the level as loaded: tags, child
// indexes, which objects are open at the start, and the references that tie the sets together.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/foundation/object_pooler.h"
#include "game/player/player_trigger_controller.h"
#include "game/player/sprite_controller.h"
#include "game/production/arm_controller.h"
#include "game/production/batery.h"
#include "game/production/generator.h"
#include "game/production/panel_generator.h"
#include "game/production/panel_pc.h"
#include "game/production/welding_arm_controller.h"
#include "game/progression/eco_manager.h"
#include "game/sales/default_dummy.h"
#include "game/sales/dummy.h"
#include "game/sales/dummy_area.h"
#include "game/workers/helper.h"
#include "tests/game/factory/factory_scene.h"

namespace game::test {
namespace {

// Loads the level anew for every test and compares it with tables of paths, tags, child indexes
// and references, without stepping the shared run. Objects are looked up by path, while the
// counting tests go through all live components and compare the totals, so a piece that has no
// table row is noticed too. References are checked by address or turned back into a path with
// PathOf. Only the test for restored purchases starts runs of its own, because it has to seed the
// saved keys before the level loads.
class FactoryHierarchyTest : public FactoryScene {
 protected:
  FactoryRun run_;

  engine::Transform& T(const std::string& path) { return run_.Object(path).transform(); }
  // Climbs by parent links: 0 levels gives the transform itself, and climbing past the root gives
  // null instead of failing. Three levels up from a point under /Set1/Unit1/Pile is /Set1.
  static const engine::Transform* Ancestor(const engine::Transform* t, int levels) {
    for (int i = 0; i < levels && t; ++i) t = t->parent();
    return t;
  }
  // Builds the path from the leaf upwards by putting each parent's name in front. Null gives an
  // empty string, so a broken reference shows up as a failed comparison. Siblings that share a
  // name share a path, so compare addresses where that matters.
  static std::string PathOf(const engine::Transform* t) {
    std::string path;
    for (; t; t = t->parent()) path = "/" + t->gameObject().name + path;
    return path;
  }
};

// path, tag, open at the start (its own active flag)
struct TagRow {
  const char* path;
  // An empty string means the tag is not checked; it does not claim that the object has no tag.
  const char* tag;
  // Compared with activeSelf, so a closed parent does not count: /Set2/Unit1/Pile is open although
  // /Set2 is closed, and shows as soon as the set is activated.
  bool open;
};

// The tags of set 2 are not those of set 1 with another digit: its panel computer is "terspanel"
// where set 1 has "Set1Panel", and its Target1 is "tersdummy" where set 1's row leaves the tag
// unchecked. Copying a row from one set to the other therefore needs a look at the tag.
const std::vector<TagRow> kTags = {
    {"/Player", "Player", true},
    {"/WoodSite/WoodArea", "WoodArea", true},
    {"/IronSite/IronArea", "IronArea", true},
    {"/DiamondSite/DiamondArea", "DiamondArea", true},
    {"/IronSite", "", false},
    {"/DiamondSite", "", false},
    {"/Set1", "", true},
    {"/Set2", "", false},
    {"/Set1/Unit1/Pile", "UnloadingArea", true},
    {"/Set1/Unit2/Pile", "UnloadingArea", true},
    {"/Set1/Station3", "", false},
    {"/Set1/Station3/Unit3/Pile", "UnloadingArea", true},
    {"/Set1/Station4", "", false},
    {"/Set1/Station4/Unit4/Pile", "UnloadingArea", true},
    {"/Set2/Unit1/Pile", "UnloadingArea", true},
    {"/Set2/Unit2/Pile", "UnloadingArea", true},
    {"/Set2/Station3", "", false},
    {"/Set2/Station3/Unit3/Pile", "UnloadingArea", true},
    {"/Set2/Station4", "", false},
    {"/Set2/Station4/Unit4/Pile", "UnloadingArea", true},
    {"/Set1/Battery", "Set1Battery", true},
    {"/Set2/Battery", "Set2Battery", true},
    {"/Set2/Battery/GeneratorBase/Generator", "terspanel", true},
    {"/Set1/PanelComputer", "Set1Panel", true},
    {"/Set2/PanelComputer", "terspanel", true},
    {"/Set2/PanelComputer/PanelGenerator", "terspanel", true},
    {"/UpgradeCanvas/Upgrades/Panel/Set2", "Set2Canvas", false},
    {"/Set1/Line/WeldArm1", "", true},
    {"/Set1/Line/WeldArm2", "", false},
    {"/Set1/Line/WeldArm3", "", false},
    {"/Set2/Line/WeldArm1", "", true},
    {"/Set2/Line/WeldArm2", "", false},
    {"/Set2/Line/WeldArm3", "", false},
    {"/Set1/Line/Target1", "", true},
    {"/Set2/Line/Target1", "tersdummy", true},
    {"/ShowRow/Platform1", "1show", true},
    {"/ShowRow/Platform2", "2show", false},
    {"/ShowRow/Platform3", "3show", false},
};

TEST_F(FactoryHierarchyTest, TagsAndWhatIsOpenAtTheStart) {
  for (const TagRow& row : kTags) {
    SCOPED_TRACE(row.path);
    engine::GameObject& o = run_.Object(row.path);
    if (*row.tag) {
      EXPECT_EQ(o.tag, row.tag);
    }
    EXPECT_EQ(o.activeSelf(), row.open);
  }
  // Only set 1's generators turn the worker the usual way.
  EXPECT_NE(run_.Object("/Set1/Battery/GeneratorBase/Generator").tag, "terspanel");
  EXPECT_NE(run_.Object("/Set1/PanelComputer/PanelGenerator").tag, "terspanel");
}

// path, child index, the child's name
struct ChildRow {
  const char* path;
  int index;
  const char* child;
};

// Positions among siblings, counted from 0. Adding, removing or moving an object ahead of a listed
// child shifts it: one more object before index 8 of a Line turns Target1, Target2 and Target3
// into children 9, 10 and 11, and all three rows fail.
const std::vector<ChildRow> kChildren = {
    {"/Player", 2, "Holder"},           {"/WoodSite/WoodArea", 1, "Entry"},
    {"/IronSite/IronArea", 1, "Entry"}, {"/DiamondSite/DiamondArea", 1, "Entry"},
    {"/Helpers", 0, "Helper0"},         {"/Helpers", 1, "Helper1"},
    {"/Helpers", 2, "Helper2"},         {"/Set1/Line", 0, "DummyArea"},
    {"/Set1/Line", 8, "Target1"},       {"/Set1/Line", 9, "Target2"},
    {"/Set1/Line", 10, "Target3"},      {"/Set2/Line", 0, "DummyArea"},
    {"/Set2/Line", 8, "Target1"},       {"/Set2/Line", 9, "Target2"},
    {"/Set2/Line", 10, "Target3"},
};

TEST_F(FactoryHierarchyTest, ChildIndexesThePartsRelyOn) {
  for (const ChildRow& row : kChildren) {
    SCOPED_TRACE(std::string(row.path) + " child " + std::to_string(row.index));
    engine::Transform& t = T(row.path);
    // Stops the test before GetChild is asked for an index that the parent does not have.
    ASSERT_LT(row.index, t.childCount());
    EXPECT_EQ(t.GetChild(row.index)->gameObject().name, row.child);
  }
}

TEST_F(FactoryHierarchyTest, ResourceAreasPlayTheirStackEventsFromTheirTriggers) {
  for (const char* path :
       {"/WoodSite/WoodArea", "/IronSite/IronArea", "/DiamondSite/DiamondArea"}) {
    SCOPED_TRACE(path);
    const engine::AnimatorController* c = run_.ComponentOf<engine::Animator>(path).controller.get();
    ASSERT_NE(c, nullptr);
    // Pairs a state with the event it must raise: entering starts the stacking, leaving stops it.
    // Only the first event of a state is checked, and it has to sit at time 0, the very start of
    // the state.
    for (const auto& [state, event] :
         {std::pair{"onTrigger", "StackStart"}, std::pair{"exitTrigger", "StackStop"}}) {
      // A negative index means that the controller has no such state, so it has to be ruled out
      // before the cast to size_t below, which would turn it into a huge index.
      const int s = c->FindState(state);
      ASSERT_GE(s, 0) << state;
      const auto& events = c->states[static_cast<size_t>(s)].events;
      ASSERT_FALSE(events.empty()) << state;
      EXPECT_EQ(events[0].function, event);
      EXPECT_EQ(events[0].time, 0);
    }
  }
}

TEST_F(FactoryHierarchyTest, HelpersAreSeenByTheAreasAndFindTheirPoints) {
  // Taken from the player's trigger controller and not by path, so the next check also proves that
  // this reference leads to /Helpers.
  const engine::Transform& group = *PlayerTriggerController::Instance()->mainhelper;
  EXPECT_EQ(PathOf(&group), "/Helpers");
  const std::vector<std::string> sources = {"/WoodSite", "/IronSite", "/DiamondSite"};
  // Expected owners of the stock points, in the order of Helper::StockPoints. Units 1 and 2 stand
  // directly under their set, hence /Set1 twice, while units 3 and 4 stand under a station of
  // their own. The climb of three levels below goes from the point to the pile, then the unit,
  // then this owner.
  const std::vector<std::string> stations = {"/Set1", "/Set1", "/Set1/Station3", "/Set1/Station4",
                                             "/Set2", "/Set2", "/Set2/Station3", "/Set2/Station4"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject& h = group.GetChild(i)->gameObject();
    EXPECT_EQ(h.tag, "Helper");
    EXPECT_FALSE(h.activeSelf()) << "no helper is hired on a fresh game";
    ASSERT_NE(h.GetComponent<engine::Rigidbody>(), nullptr);
    // A helper needs a kinematic body as well as a collider; the check before this one makes the
    // dereference valid.
    EXPECT_TRUE(h.GetComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_NE(h.GetComponent<engine::Collider>(), nullptr);
    const Helper& helper = *h.GetComponent<Helper>();
    ASSERT_EQ(helper.KaynakPoints.size(), sources.size());
    for (size_t k = 0; k < sources.size(); ++k)
      EXPECT_EQ(PathOf(Ancestor(helper.KaynakPoints[k].get(), 2)), sources[k]) << "source " << k;
    // Equal sizes keep k within both lists in the loop below; the order matters as much as the
    // count, since entries are compared index by index.
    ASSERT_EQ(helper.StockPoints.size(), stations.size());
    for (size_t k = 0; k < stations.size(); ++k) {
      const engine::Transform* point = helper.StockPoints[k].get();
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(point->parent()->gameObject().tag, "UnloadingArea") << "stock " << k;
      EXPECT_EQ(PathOf(Ancestor(point, 3)), stations[k]) << "stock " << k;
    }
  }
}

TEST_F(FactoryHierarchyTest, BatteriesAndPanelComputersHaveTheirModelsAndGenerators) {
  for (const char* set : {"/Set1", "/Set2"}) {
    SCOPED_TRACE(set);
    engine::Transform& battery = T(std::string(set) + "/Battery");
    ASSERT_GE(battery.childCount(), 3);
    // A battery's three models are its children 0 to 2, so nothing may be placed ahead of them.
    // Each needs at least six children, the first with an Animator.
    for (int m = 0; m < 3; ++m) {
      engine::Transform& model = *battery.GetChild(m);
      ASSERT_GE(model.childCount(), 6) << "model " << m;
      EXPECT_NE(model.GetChild(0)->gameObject().GetComponent<engine::Animator>(), nullptr)
          << "model " << m;
    }
    engine::Transform& generator = T(std::string(set) + "/Battery/GeneratorBase/Generator");
    EXPECT_EQ(Ancestor(&generator, 2), &battery);
    EXPECT_NE(generator.gameObject().GetComponent<Generator>(), nullptr);

    engine::Transform& panel = T(std::string(set) + "/PanelComputer");
    ASSERT_GE(panel.childCount(), 4);
    // Here the models are children 1 to 3, one further than in the battery, which is why at least
    // four children are required above.
    for (int m = 1; m <= 3; ++m) EXPECT_GE(panel.GetChild(m)->childCount(), 3) << "model " << m;
    const PanelGenerator& pg =
        run_.ComponentOf<PanelGenerator>(std::string(set) + "/PanelComputer/PanelGenerator");
    // Compares addresses, so a generator wired to the other set's computer fails even though both
    // computers have the same kind of component.
    EXPECT_EQ(pg.panelPcScript.get(), panel.gameObject().GetComponent<PanelPc>());
  }
}

TEST_F(FactoryHierarchyTest, CuttingArmsServeTheirPileAndTheirSetsBattery) {
  int arms = 0;
  // The list also holds components on closed objects: the eight arms expected at the end include
  // those of the locked stations and of the locked set 2.
  for (engine::Component* c : run_.engine().allComponents()) {
    auto* arm = dynamic_cast<ArmController*>(c);
    if (!arm) continue;
    ++arms;
    const engine::Transform& t = arm->transform();
    SCOPED_TRACE(PathOf(&t));
    ASSERT_GE(t.childCount(), 1);
    EXPECT_EQ(arm->RigTarget.get(), t.GetChild(0)) << "RigTarget is child 0";
    // At load the target must already lie on the idle point; the tolerance only absorbs rounding
    // from the transforms.
    EXPECT_LT(glm::distance(arm->RigTarget->position(), arm->idlePoint->position()), 1e-5f);
    ASSERT_NE(arm->armUnloading.get(), nullptr);
    EXPECT_EQ(&arm->armUnloading->transform(), t.parent()->GetChild(0))
        << "the pile of its own unit";
    // Finds the set that owns the arm. /Set1/Unit2/CuttingArm is two levels below its set, whereas
    // /Set1/Station3/Unit3/CuttingArm is three levels below, so a "Station" in the path asks for
    // one more step. Both give /Set1, and the arm must draw on /Set1/Battery.
    const std::string set =
        PathOf(Ancestor(&t, PathOf(&t).find("Station") == std::string::npos ? 2 : 3));
    EXPECT_EQ(PathOf(&arm->bateryscript->transform()), set + "/Battery");
  }
  // Two sets of four units. Without the count the loop would pass on a level with no arms at all.
  EXPECT_EQ(arms, 8);
}

// zone tag, the zone's path, what it unlocks (`obj`, `nextobj`) and the label that shows its rest
struct ZoneRow {
  const char* tag;
  const char* zone;
  const char* obj;
  // Empty when the zone unlocks a single object; the test then requires the reference to be null.
  const char* nextobj;
  // A pointer to a member, so that a row can name one of EcoManager's label fields; eco.*row.label
  // reads that field from the loaded manager.
  engine::Ref<engine::Text> EcoManager::*label;
};

// The order matters beyond this table: the test for restored purchases pairs each row with the
// price at the same index. A zone added, removed or moved here needs the same change in that list.
const std::vector<ZoneRow> kZones = {
    {"cnvsset2", "/Set2Zone", "/Set2", "/UpgradeCanvas/Upgrades/Panel/Set2",
     &EcoManager::set2sprite},
    {"arm1", "/Set1/Arm1Zone", "/Set1/Station3", "", &EcoManager::arm1sprite},
    {"arm2", "/Set1/Arm2Zone", "/Set1/Station4", "", &EcoManager::arm2sprite},
    {"arm3", "/Set1/Line/Arm3Zone", "/Set1/Line/WeldArm2", "", &EcoManager::arm3sprite},
    {"arm4", "/Set1/Line/Arm4Zone", "/Set1/Line/WeldArm3", "", &EcoManager::arm4sprite},
    {"arm5", "/Set2/Arm1Zone", "/Set2/Station3", "", &EcoManager::arm5sprite},
    {"arm6", "/Set2/Arm2Zone", "/Set2/Station4", "", &EcoManager::arm6sprite},
    {"arm7", "/Set2/Line/Arm3Zone", "/Set2/Line/WeldArm2", "", &EcoManager::arm7sprite},
    {"arm8", "/Set2/Line/Arm4Zone", "/Set2/Line/WeldArm3", "", &EcoManager::arm8sprite},
    {"demir", "/IronZone", "/IronSite", "", &EcoManager::ironsprite},
    {"diamond", "/DiamondZone", "/DiamondSite", "", &EcoManager::diamondsprite},
    {"show1plat", "/ShowRow/Show1Zone", "/ShowRow/Platform2", "", &EcoManager::show1sprite},
    {"show2plat", "/ShowRow/Show2Zone", "/ShowRow/Platform3", "", &EcoManager::show2sprite},
};

TEST_F(FactoryHierarchyTest, EveryPurchaseZoneUnlocksItsPieceAndShowsItsOwnRest) {
  const EcoManager& eco = run_.ComponentOf<EcoManager>("/UpgradeCanvas/Upgrades");
  int zones = 0;
  for (engine::Component* c : run_.engine().allComponents())
    zones += dynamic_cast<SpriteController*>(c) != nullptr;
  // Makes the table complete: a zone placed in the level without a row here fails this count even
  // if every listed zone is right.
  EXPECT_EQ(zones, static_cast<int>(kZones.size()));
  for (const ZoneRow& row : kZones) {
    SCOPED_TRACE(row.tag);
    engine::GameObject& zone = run_.Object(row.zone);
    EXPECT_EQ(zone.tag, row.tag);
    EXPECT_TRUE(zone.activeSelf());
    const SpriteController& sc = *zone.GetComponent<SpriteController>();
    EXPECT_EQ(PathOf(&sc.obj->transform()), row.obj);
    EXPECT_FALSE(sc.obj->activeSelf()) << "locked on a fresh game";
    if (*row.nextobj) {
      ASSERT_NE(sc.nextobj.get(), nullptr);
      EXPECT_EQ(PathOf(&sc.nextobj->transform()), row.nextobj);
    } else {
      EXPECT_EQ(sc.nextobj.get(), nullptr);
    }
    // The two size checks guard the chain of GetChild(0) calls that leads to the fill image.
    ASSERT_GE(zone.transform().childCount(), 1);
    ASSERT_GE(zone.transform().GetChild(0)->childCount(), 1);
    EXPECT_NE(zone.transform().GetChild(0)->GetChild(0)->gameObject().GetComponent<engine::Image>(),
              nullptr)
        << "the fill image is child 0 of child 0";
    const engine::Text* label = (eco.*row.label).get();
    ASSERT_NE(label, nullptr);
    // Compares the parent by address, so two zones whose labels were swapped both fail.
    EXPECT_EQ(label->transform().parent(), &zone.transform()) << "the label stands on its own zone";
  }
}

// Pay key written up to the price, as a finished purchase leaves it; the zones under set 2 come
// back only with the set.
TEST_F(FactoryHierarchyTest, BoughtZonesRestoreWhatTheyUnlockAtTheNextStart) {
  // One entry per row of kZones, in the same order, holding the name that gets "pay" appended and
  // the full price: the first row stores cnvsset2pay = 5000. The names are not always the zone's
  // tag: the zone tagged show1plat is saved under showplat1pay.
  const std::vector<std::pair<const char*, float>> prices = {
      {"cnvsset2", 5000}, {"arm1", 1000},      {"arm2", 2000},     {"arm3", 1000}, {"arm4", 2000},
      {"arm5", 1000},     {"arm6", 2000},      {"arm7", 1000},     {"arm8", 2000}, {"demir", 2000},
      {"diamond", 3000},  {"showplat1", 3000}, {"showplat2", 3000}};
  for (size_t i = 0; i < kZones.size(); ++i) {
    const ZoneRow& row = kZones[i];
    SCOPED_TRACE(row.tag);
    // The closing slash matters: /Set2/Arm1Zone lies inside the set, while /Set2Zone, which sells
    // the set, does not and must not count as inside.
    const bool inSet2 = std::string(row.zone).starts_with("/Set2/");
    // A new run for every row keeps the purchases apart, and the keys are written through the
    // callback so that the level finds them when it starts.
    FactoryRun run(1, [&](engine::PrefStore& store) {
      store.SetFloat(std::string(prices[i].first) + "pay", prices[i].second);
      if (inSet2) store.SetFloat("cnvsset2pay", 5000);
    });
    run.Frames(2);
    EXPECT_TRUE(run.Object(row.obj).activeSelf());
    if (*row.nextobj) {
      EXPECT_TRUE(run.Object(row.nextobj).activeSelf());
    }
    EXPECT_FALSE(run.Object(row.zone).activeSelf());
    // A row outside set 2 has one paid key and expects level 1. A row inside it has two, its own
    // and the set's, and expects 2. The zone that sells set 2 is itself outside, so it expects 1.
    EXPECT_EQ(run.engine().prefs().GetInt("level"), inSet2 ? 2 : 1);
  }
}

TEST_F(FactoryHierarchyTest, ZonesThatAPurchaseRevealsSitUnderWhatItActivates) {
  for (const char* set2Zone :
       {"/Set2/Arm1Zone", "/Set2/Arm2Zone", "/Set2/Line/Arm3Zone", "/Set2/Line/Arm4Zone"}) {
    // Climbs from the zone until it meets an object named Set2 and ends as null if there is none.
    // Under that object the zone stays hidden until the set is activated.
    const engine::Transform* t = &T(set2Zone);
    while (t && t->gameObject().name != "Set2") t = t->parent();
    EXPECT_NE(t, nullptr) << set2Zone;
  }
}

// A player held at a generator's charging spot, tapping, must not stand in a purchase zone too:
// the zone would take his money while he charges (set 2's panel generator and the "arm7" zone).
TEST_F(FactoryHierarchyTest, NoPurchaseZoneReachesAPlayerChargingAtAGenerator) {
  // The player is treated as a circle of this radius on the ground around each charging spot;
  // height plays no part in the check.
  const float radius = run_.ComponentOf<engine::CapsuleCollider>("/Player").radius();
  std::vector<const engine::Transform*> spots;
  for (engine::Component* c : run_.engine().allComponents()) {
    if (auto* g = dynamic_cast<Generator*>(c)) spots.push_back(g->point.get());
    if (auto* g = dynamic_cast<PanelGenerator*>(c)) spots.push_back(g->point.get());
  }
  // Two sets, each with a battery generator and a panel generator.
  ASSERT_EQ(spots.size(), 4u);
  int zones = 0;
  for (engine::Component* c : run_.engine().allComponents()) {
    if (!dynamic_cast<SpriteController*>(c)) continue;
    ++zones;
    const engine::Transform& zone = c->transform();
    const auto* box = zone.gameObject().GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << PathOf(&zone);
    // Two opposite corners of the box in world space. A turned zone can swap which of them has the
    // smaller x or z, so the code below takes the minimum and maximum instead of assuming that a
    // comes first.
    const engine::Vec3 a = zone.TransformPoint(box->center() - box->size() * 0.5f);
    const engine::Vec3 b = zone.TransformPoint(box->center() + box->size() * 0.5f);
    for (const engine::Transform* spot : spots) {
      ASSERT_NE(spot, nullptr);
      const engine::Vec3 p = spot->position();
      // Distance from the spot to the box along x, and 0 when the spot lies within its span. For a
      // box from 2 to 4, a spot at 5 gives max(-3, 0, 1) = 1 and a spot at 3 gives max(-1, 0, -1)
      // = 0.
      const float dx = std::max({std::min(a.x, b.x) - p.x, 0.0f, p.x - std::max(a.x, b.x)});
      const float dz = std::max({std::min(a.z, b.z) - p.z, 0.0f, p.z - std::max(a.z, b.z)});
      // Compares squares and so needs no root. With a radius of 0.5, gaps of 0.3 and 0.4 give 0.25
      // against 0.25, which fails: even touching the zone is too close.
      EXPECT_GT(dx * dx + dz * dz, radius * radius)
          << PathOf(&zone) << " reaches the charging spot " << PathOf(spot);
    }
  }
  EXPECT_EQ(zones, static_cast<int>(kZones.size()));
}

TEST_F(FactoryHierarchyTest, DummyLinesStartWithTheTutorialDummyAndWalkToTheSharedShowRow) {
  for (const char* set : {"/Set1", "/Set2"}) {
    SCOPED_TRACE(set);
    const std::string line = std::string(set) + "/Line";
    const DummyArea& area = run_.ComponentOf<DummyArea>(line + "/DummyArea");
    // The expected slots do not depend on the set: both lines lead to the same three platforms, so
    // a change to ShowRow concerns both.
    EXPECT_EQ(PathOf(&area.showplat1->transform()), "/ShowRow/Platform1/Slot");
    EXPECT_EQ(PathOf(&area.showplat2->transform()), "/ShowRow/Platform2/Slot");
    EXPECT_EQ(PathOf(&area.showplat3->transform()), "/ShowRow/Platform3/Slot");
    for (const auto* arm : {&area.arm1, &area.arm2, &area.arm3})
      EXPECT_EQ((*arm)->transform().parent(), &T(line)) << "the welding arms stand in the line";
    if (std::string(set) == "/Set1") {
      // Only the open set's area has run its creation: its first holder is the tutorial dummy.
      engine::Transform& holder = *T(line + "/DummyArea").GetChild(0);
      // Five children at least, because the templates are read at indexes 3 and 4 below.
      ASSERT_GE(holder.childCount(), 5);
      EXPECT_EQ(holder.GetChild(0)->gameObject().tag, "TutorialDummy");
      EXPECT_FALSE(holder.GetChild(3)->gameObject().activeSelf()) << "the big money template";
      EXPECT_FALSE(holder.GetChild(4)->gameObject().activeSelf()) << "the single money template";
    }
  }
}

TEST_F(FactoryHierarchyTest, WeldingArmsRestOnTheirIdlePointAndEachBeginsWithItsNearestBasket) {
  for (const char* set : {"/Set1", "/Set2"}) {
    SCOPED_TRACE(set);
    const std::string s = set;
    // The four baskets of this set, against which each arm's order is checked; a basket of the
    // other set in an arm's order would leave one of these uncounted.
    const std::vector<const engine::Transform*> baskets = {
        &T(s + "/Unit1/CuttingArm/Basket"), &T(s + "/Unit2/CuttingArm/Basket"),
        &T(s + "/Station3/Unit3/CuttingArm/Basket"), &T(s + "/Station4/Unit4/CuttingArm/Basket")};
    std::vector<const engine::Transform*> firsts;
    for (const char* name : {"WeldArm1", "WeldArm2", "WeldArm3"}) {
      SCOPED_TRACE(name);
      const std::string path = s + "/Line/" + name;
      const WeldingArmController& arm = run_.ComponentOf<WeldingArmController>(path);
      const engine::Transform& t = T(path);
      EXPECT_EQ(arm.RigTarget.get(), t.GetChild(0)) << "RigTarget is child 0";
      EXPECT_LT(glm::distance(arm.RigTarget->position(), arm.idlePoint->position()), 1e-5f);
      EXPECT_EQ(PathOf(&arm.panelscript->transform()), s + "/PanelComputer");
      EXPECT_EQ(PathOf(arm.DummyArea.get()), s + "/Line/DummyArea");
      // The order in which the test reads the arm's baskets: basket is the one it begins with,
      // then basket1 to basket3.
      const std::vector<const engine::Transform*> order = {
          &arm.basket->transform(), arm.basket1.get(), arm.basket2.get(), arm.basket3.get()};
      // The order has four entries and each of the four baskets must occur exactly once, so there
      // is no room for a duplicate, a null or a basket from elsewhere.
      for (const engine::Transform* b : baskets)
        EXPECT_EQ(std::count(order.begin(), order.end(), b), 1)
            << PathOf(b) << " once in the order";
      float nearest = 1e9f;
      for (const engine::Transform* b : baskets)
        nearest = std::min(nearest, glm::distance(b->position(), t.position()));
      // Compares distances and not baskets, so if two were equally near, either could come first.
      EXPECT_FLOAT_EQ(glm::distance(order[0]->position(), t.position()), nearest);
      firsts.push_back(order[0]);
    }
    // All three pairs are compared, so no two arms of a set begin with the same basket. Together
    // with the distance check, moving an arm or a basket can break this test without any reference
    // being changed.
    EXPECT_NE(firsts[0], firsts[1]);
    EXPECT_NE(firsts[0], firsts[2]);
    EXPECT_NE(firsts[1], firsts[2]);
  }
}

// child index of a show platform root and the child's name
const std::vector<std::pair<int, const char*>> kPlatformChildren = {
    {0, "Slot"},         {1, "WorthText"},       {2, "Visitors"},
    {3, "DefaultDummy"}, {4, "SingleMoneyArea"}, {5, "BigMoneyArea"},
    {6, "DisplayDummy"}};

TEST_F(FactoryHierarchyTest, ShowPlatformsHoldTheirSlotLabelVisitorsAndMoneyAreas) {
  const EcoManager& eco = run_.ComponentOf<EcoManager>("/UpgradeCanvas/Upgrades");
  // Platforms count from 1 and this list from 0, hence p - 1 below.
  const std::vector<const engine::GameObject*> shown = {eco.showdummy1.get(), eco.showdummy2.get(),
                                                        eco.showdummy3.get()};
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    engine::Transform& root = T("/ShowRow/Platform" + std::to_string(p));
    for (const auto& [index, name] : kPlatformChildren) {
      ASSERT_LT(index, root.childCount());
      EXPECT_EQ(root.GetChild(index)->gameObject().name, name) << "child " << index;
    }
    // The slot is where a finished dummy is placed, so on a fresh game it has to be empty.
    EXPECT_EQ(root.GetChild(0)->childCount(), 0) << "no dummy is shown on a fresh game";
    EXPECT_NE(root.GetChild(1)->gameObject().GetComponent<engine::Text>(), nullptr);
    engine::Transform& defaultDummy = *root.GetChild(3);
    EXPECT_NE(defaultDummy.gameObject().GetComponent<DefaultDummy>(), nullptr);
    // The money template is read at index 4, so at least five children are needed.
    ASSERT_GE(defaultDummy.childCount(), 5);
    EXPECT_FALSE(defaultDummy.GetChild(4)->gameObject().activeSelf()) << "its money template";
    // The manager's reference must be this platform's own child 6, compared by address, since all
    // three platforms use the same child names.
    EXPECT_EQ(shown[static_cast<size_t>(p - 1)], &root.GetChild(6)->gameObject());
    EXPECT_FALSE(root.GetChild(6)->gameObject().activeSelf());
    const engine::Transform& visitors = *root.GetChild(2);
    ASSERT_GE(visitors.childCount(), 1);
    for (int v = 0; v < visitors.childCount(); ++v)
      EXPECT_GE(visitors.GetChild(v)->childCount(), 6) << "visitor " << v;
  }
}

// An item or piece that leaves an area must not reset it: the templates of every pool row carry
// no collider (pools under a locked piece build their copies when it opens).
TEST_F(FactoryHierarchyTest, CarriedThingsCarryNoCollider) {
  int pools = 0;
  for (engine::Component* c : run_.engine().allComponents()) {
    const auto* pool = dynamic_cast<const ObjectPooler*>(c);
    if (!pool) continue;
    ++pools;
    SCOPED_TRACE(PathOf(&pool->transform()));
    // An empty pool would pass the loop below without checking anything.
    ASSERT_FALSE(pool->itemsToPool.empty());
    for (const ObjectPoolItem& row : pool->itemsToPool) {
      ASSERT_NE(row.objectToPool.get(), nullptr);
      // Searches the whole template and not only its root, so a collider on a nested part fails
      // too.
      EXPECT_EQ(row.objectToPool->GetComponentInChildren<engine::Collider>(true), nullptr)
          << row.objectToPool->name;
    }
  }
  // Pools on closed objects count as well, which is how all eight cutting arms are reached
  // although only two of them are open at the start.
  EXPECT_EQ(pools, 1 + 8) << "the carry pool and one sliced-piece pool per cutting arm";
}

}  // namespace
}  // namespace game::test
