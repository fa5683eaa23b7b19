// Bindings and level events: calls with each argument kind, and the load errors that a binding
// naming nothing (or the wrong argument) gives.
#include "engine/ui/binding.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/level_event.h"

using namespace engine;

namespace {

// Records each call it receives as "Operation(argument)".
class BindingProbe : public Component {
 public:
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping()"); }
  void Flag(bool v) { calls.push_back(std::string("Flag(") + (v ? "true" : "false") + ")"); }
  void Count(int v) { calls.push_back("Count(" + std::to_string(v) + ")"); }
  // std::to_string prints a float with six decimals, which is why 0.25 is expected as
  // "Ratio(0.250000)".
  void Ratio(float v) { calls.push_back("Ratio(" + std::to_string(v) + ")"); }
  void Label(const std::string& v) { calls.push_back("Label(" + v + ")"); }
  void Show(GameObject* o) { calls.push_back("Show(" + (o ? o->name : "null") + ")"); }
  // Takes a component where Show takes the object, so a binding that holds an object has to find
  // the Image on it before calling. The name of the owning object is recorded, which makes the
  // result comparable with Show.
  void Tint(Image* i) { calls.push_back("Tint(" + (i ? i->gameObject().name : "null") + ")"); }
  // Bindings name operations by string, and the names listed here are the ones the tests can
  // reach; "Pong" is absent, which the error cases rely on.
  FL_COMPONENT(BindingProbe, Component, FL_FIELDS(),
               FL_OPS(Ping, Flag, Count, Ratio, Label, Show, Tint))
};
FL_REGISTER_COMPONENT(BindingProbe)

// Holds an event in a field, as a screen or widget does.
class EventHolder : public Component {
 public:
  LevelEvent onDone;
  // The field name is passed in so that a message can say which event is at fault, as in
  // "onDone[2]: ...".
  std::string Validate() const override { return onDone.Validate("onDone"); }
  FL_COMPONENT(EventHolder, Component, FL_FIELDS(onDone), FL_OPS())
};
FL_REGISTER_COMPONENT(EventHolder)

class BindingTest : public testing::Test {
 protected:
  // Declared first because the objects below are created in it, and destroyed last for the same
  // reason.
  Engine engine;
  GameObject& target = engine.CreateObject("Target");
  BindingProbe& probe = target.AddComponent<BindingProbe>();
  GameObject& icon = engine.CreateObject("Icon");

  // The icon has an Image and no BindingProbe, the target a BindingProbe and no Image. The error
  // cases depend on this split, so adding either component to the other object would change their
  // results.
  void SetUp() override { icon.AddComponent<Image>(); }

  // Sets the kind of the argument but not its value; callers fill in the matching field, such as
  // intArg for Int. With the default kind it suits only operations without a parameter.
  Binding Call(std::string operation, BindingArgKind kind = BindingArgKind::None) {
    Binding b;
    b.target = &target;
    b.component = "BindingProbe";
    b.operation = std::move(operation);
    b.argKind = kind;
    return b;
  }
};

TEST_F(BindingTest, EachArgumentKindReachesTheOperation) {
  std::vector<Binding> bindings;
  bindings.push_back(Call("Ping"));
  bindings.push_back(Call("Flag", BindingArgKind::Bool));
  bindings.back().boolArg = true;
  bindings.push_back(Call("Count", BindingArgKind::Int));
  bindings.back().intArg = -3;
  bindings.push_back(Call("Ratio", BindingArgKind::Float));
  bindings.back().floatArg = 0.25f;
  bindings.push_back(Call("Label", BindingArgKind::String));
  bindings.back().stringArg = "MAX";
  bindings.push_back(Call("Show", BindingArgKind::Object));
  bindings.back().objectArg = &icon;
  bindings.push_back(Call("Tint", BindingArgKind::Object));
  bindings.back().objectArg = &icon;  // the Image of it, found by the type Tint takes
  bindings.push_back(Call("Tint", BindingArgKind::Object));
  bindings.back().objectArg = &icon;
  // Names the component outright instead of leaving it to the parameter type. Both ways must find
  // the same Image, hence two equal "Tint(Icon)" entries.
  bindings.back().objectArgComponent = "Image";
  LevelEvent event{bindings};
  // Asserted, not just expected: with a refused binding in the list, the comparison of calls would
  // only repeat the failure less clearly.
  ASSERT_EQ(event.Validate("calls"), "");
  event.Invoke();
  EXPECT_EQ(probe.calls,
            (std::vector<std::string>{"Ping()", "Flag(true)", "Count(-3)", "Ratio(0.250000)",
                                      "Label(MAX)", "Show(Icon)", "Tint(Icon)", "Tint(Icon)"}));
}

TEST_F(BindingTest, SetActiveOnTheTargetObjectNeedsNoComponent) {
  Binding hide;
  hide.target = &icon;
  // Here "GameObject" stands for the target object itself and not for a component on it.
  hide.component = "GameObject";
  hide.operation = "SetActive";
  hide.argKind = BindingArgKind::Bool;
  ASSERT_EQ(hide.Validate(), "");
  hide.Invoke();
  EXPECT_FALSE(icon.activeSelf());
}

TEST_F(BindingTest, BadBindingsAreLoadErrorsThatSayWhatIsWrong) {
  struct Case {
    const char* name;
    // Receives a valid binding to Ping and breaks it, so the expected error has a single cause.
    std::function<void(Binding&)> spoil;
    // Looked up as a substring, so a message may carry more text around it.
    std::string error;
  };
  const std::vector<Case> cases = {
      {"no target", [](Binding& b) { b.target = nullptr; }, "the target names no object"},
      {"unknown type", [](Binding& b) { b.component = "Nonsense"; },
       "'Nonsense' is not a component type"},
      {"type not on target", [](Binding& b) { b.component = "Image"; }, "/Target has no Image"},
      {"unknown operation", [](Binding& b) { b.operation = "Pong"; },
       "BindingProbe has no operation 'Pong'"},
      {"argument not taken", [](Binding& b) { b.argKind = BindingArgKind::Int; },
       "BindingProbe.Ping takes no argument, the binding gives an int"},
      {"argument missing",
       [](Binding& b) {
         b.operation = "Flag";
         b.argKind = BindingArgKind::None;
       },
       "BindingProbe.Flag takes a bool, the binding gives no argument"},
      {"wrong argument kind",
       [](Binding& b) {
         b.operation = "Count";
         b.argKind = BindingArgKind::Float;
       },
       "BindingProbe.Count takes an int, the binding gives a float"},
      {"object argument names nothing",
       [](Binding& b) {
         b.operation = "Show";
         b.argKind = BindingArgKind::Object;
       },
       "BindingProbe.Show: the object argument names no object"},
      {"object argument lacks the component",
       [this](Binding& b) {
         b.operation = "Tint";
         b.argKind = BindingArgKind::Object;
         // The target exists but carries no Image, unlike the case above where no object is given
         // at all.
         b.objectArg = &target;
       },
       "BindingProbe.Tint: the object argument /Target has no Image"},
      {"object argument component of the wrong type",
       [this](Binding& b) {
         b.operation = "Tint";
         b.argKind = BindingArgKind::Object;
         // The icon does have an Image, so the refusal comes from the type named below, which does
         // not derive from Image.
         b.objectArg = &icon;
         b.objectArgComponent = "BindingProbe";
       },
       "objectArgComponent 'BindingProbe' is not a kind of Image"},
      {"component given where an object is taken",
       [this](Binding& b) {
         b.operation = "Show";
         b.argKind = BindingArgKind::Object;
         b.objectArg = &icon;
         // The icon really has this component; it is refused because Show takes the object.
         b.objectArgComponent = "Image";
       },
       "takes an object, not its component 'Image'"},
      {"GameObject operation other than SetActive",
       [](Binding& b) {
         b.component = "GameObject";
         b.operation = "Destroy";
       },
       "GameObject offers only SetActive, not 'Destroy'"},
  };
  // The switch is static and outlives this test, so it is turned back on after the loop. The
  // checks inside use EXPECT: a failing ASSERT would return at once and leave the echo off for
  // later tests.
  Log::SetEcho(false);  // the calls below log their refusal
  for (const Case& c : cases) {
    Binding b = Call("Ping");
    c.spoil(b);
    EXPECT_NE(b.Validate().find(c.error), std::string::npos)
        << c.name << ": got \"" << b.Validate() << "\"";
    // Emptied for each case, so a call that slips through is blamed on the case that made it and
    // not on those after it.
    probe.calls.clear();
    b.Invoke();  // a bad binding that is called anyway does nothing
    EXPECT_TRUE(probe.calls.empty()) << c.name;
  }
  Log::SetEcho(true);
}

TEST_F(BindingTest, TheOwnersValidateNamesTheFieldAndIndexOfTheFirstBadCall) {
  EventHolder& holder = engine.CreateObject("Holder").AddComponent<EventHolder>();
  // Entries 2 and 3 are both bad. The whole message is compared, so a report that went on to
  // "Nope" would fail.
  holder.onDone.calls = {Call("Ping"), Call("Ping"), Call("Pong"), Call("Nope")};
  EXPECT_EQ(holder.Validate(), "onDone[2]: BindingProbe has no operation 'Pong'");
}

TEST_F(BindingTest, ACallToADestroyedTargetDoesNothing) {
  LevelEvent event{{Call("Ping")}};
  // Takes effect at once, without a step. From here on the fixture's target and probe references
  // dangle and must not be used.
  engine.DestroyImmediate(target);
  event.Invoke();  // must not touch freed memory
  EXPECT_NE(event.Validate("calls").find("names no object"), std::string::npos);
}

// Re-enters the event that called it, then destroys the holder of that event.
class Reentrant : public Component {
 public:
  Ref<EventHolder> holder;
  int runs = 0;
  // Clears the list first and destroys the holder last, since h is not valid after that. If the
  // holder is already gone, only the run is counted.
  void Run() {
    ++runs;
    if (EventHolder* h = holder.get()) {
      h->onDone.calls.clear();  // the running Invoke works on its own copy
      engine().DestroyImmediate(h->gameObject());
    }
  }
  FL_COMPONENT(Reentrant, Component, FL_FIELDS(holder), FL_OPS(Run))
};
FL_REGISTER_COMPONENT(Reentrant)

TEST_F(BindingTest, ACallMayChangeOrDestroyTheEventThatIsRunning) {
  GameObject& holderObject = engine.CreateObject("Holder");
  EventHolder& holder = holderObject.AddComponent<EventHolder>();
  Reentrant& r = target.AddComponent<Reentrant>();
  r.holder = &holder;
  Binding run = Call("Run");
  run.component = "Reentrant";
  // Run comes first on purpose: by the time Ping is due, the list has been emptied and the holder
  // destroyed. Ping being recorded all the same shows that the call did not read from either.
  holder.onDone.calls = {run, Call("Ping")};
  // After this, holder and holderObject dangle. The checks read only r and probe, which live on
  // the target.
  holder.onDone.Invoke();
  EXPECT_EQ(r.runs, 1);
  EXPECT_EQ(probe.calls, std::vector<std::string>{"Ping()"});
}

TEST_F(BindingTest, ACopiedPrefabCallsItsOwnParts) {
  GameObject& prefab = engine.CreateTemplate("Prefab");
  GameObject& part = engine.CreateObject("Part", &prefab.transform());
  part.AddComponent<BindingProbe>();
  EventHolder& holder = prefab.AddComponent<EventHolder>();
  Binding call = Call("Ping");
  // Points the call inside the prefab instead of at the fixture's target, so that instantiating
  // has a reference to redirect to the copy.
  call.target = &part;
  holder.onDone.calls.push_back(call);

  GameObject& copy = engine.Instantiate(prefab);
  copy.GetComponent<EventHolder>()->onDone.Invoke();
  // The prefab has a single child, so child 0 of the copy is the counterpart of part.
  GameObject* copiedPart = &copy.transform().GetChild(0)->gameObject();
  EXPECT_EQ(copiedPart->GetComponent<BindingProbe>()->calls, std::vector<std::string>{"Ping()"});
  // Without the redirection the call would land here, on the prefab's own part.
  EXPECT_TRUE(part.GetComponent<BindingProbe>()->calls.empty());
}

}  // namespace
