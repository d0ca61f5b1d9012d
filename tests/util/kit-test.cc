/*
 * Exercises the kit's helpers over GObject: properties, signal connections, idle sources, lists
 * and shared instances. Most tests use TestProbe, a small object whose state lies in a private C++
 * struct and which has an "ask" signal. Weak pointers show when an object really dies, which is
 * how ownership is checked.
 */
#include "tests/support/test.h"
#include "util/zov-callbacks.h"

enum ProbeMood { PROBE_MOOD_CALM, PROBE_MOOD_WILD };
ZOV_DEFINE_ENUM(ProbeMood, probe_mood, ZOV_VALUE(PROBE_MOOD_CALM, "calm"), ZOV_VALUE(PROBE_MOOD_WILD, "wild"))

ZOV_DECLARE_INTERFACE(TestNamed, test_named, TEST, NAMED)

struct TestNamedIface {
  GTypeInterface parent;
  gboolean (*is_known)(TestNamed *named, int detail);
};

ZOV_DEFINE_INTERFACE(TestNamed, test_named, G_TYPE_OBJECT)

static void test_named_default_init(TestNamedIface *iface) {
  // A class that implements the interface has to provide this property itself, as the probe's
  // class does by overriding it.
  g_object_interface_install_property(iface, g_param_spec_string("name", "", "", nullptr, G_PARAM_READWRITE));
}

ZOV_DECLARE_TYPE(TestProbe, test_probe, TEST, PROBE, GObject)

struct TestProbePrivate {
  std::string name;
  ProbeMood mood = PROBE_MOOD_CALM;
  Ref<GObject> companion;
};

static void named_init(TestNamedIface *iface) {
  iface->is_known = zov_return_true;
}

ZOV_DEFINE_TYPE(TestProbe, test_probe, G_TYPE_OBJECT, implements<named_init>(test_named_get_type()))

static void test_probe_class_init(TestProbeClass *klass) {
  override_property(
      klass, "name", [](TestProbe *self) { return priv(self).name; },
      [](TestProbe *self, const char *name) { priv(self).name = name; });
  define_field<TestProbe>(klass,
                          g_param_spec_enum("mood", "", "", probe_mood_get_type(), 0, G_PARAM_READWRITE),
                          &TestProbePrivate::mood);
  define_field<TestProbe>(klass, g_param_spec_object("companion", "", "", G_TYPE_OBJECT, G_PARAM_READWRITE),
                          &TestProbePrivate::companion);
  define_signal(klass, "ask", {G_TYPE_STRING, G_TYPE_UINT64}, {.returns = G_TYPE_BOOLEAN});
}

// Nothing to set: the private struct's initialisers already make a new probe calm, nameless and
// without companion.
static void test_probe_init(TestProbe *) {}

static Ref<TestProbe> make_probe() {
  return make_object<TestProbe>(test_probe_get_type());
}

static bool ask(TestProbe *probe) {
  gboolean answer = FALSE;
  // The variable arguments are read as 64 bits, hence the cast, and 1 << 40 would be lost if it
  // were cut to 32. Where no handler runs, the answer is false.
  g_signal_emit_by_name(probe, "ask", "why", guint64(1) << 40, &answer);
  return answer;
}

TEST(Kit, PropertiesReachThePrivateStructWhichDiesWithTheObject) {
  auto probe = make_probe();
  auto companion = make_probe();
  g_object_set(probe, "name", "Ada", "mood", PROBE_MOOD_WILD, "companion", companion.get(), nullptr);
  EXPECT_EQ(get_property<std::string>(probe, "name"), "Ada");
  EXPECT_EQ(get_property<ProbeMood>(probe, "mood"), PROBE_MOOD_WILD);
  EXPECT_EQ(get_property<Ref<TestProbe>>(probe, "companion").get(), companion);
  EXPECT_TRUE(TEST_NAMED_GET_IFACE(probe)->is_known(TEST_NAMED(probe), 0));

  Weak<TestProbe> watched = companion.get();
  companion.reset();
  // Only the probe's private struct still holds the companion, so it dies below only if that
  // struct is properly destroyed.
  EXPECT_TRUE(watched);
  probe.reset();
  EXPECT_FALSE(watched);
}

TEST(Kit, AConnectionPassesArgumentsBlocksAndEndsFromEitherSide) {
  auto probe = make_probe();
  Connection connection = connect(probe, "ask", [](std::string text, guint64 number) {
    return text == "why" && number == guint64(1) << 40;
  });
  EXPECT_TRUE(ask(probe));
  {
    auto blocked = connection.block();
    EXPECT_FALSE(ask(probe));
  }
  EXPECT_TRUE(ask(probe));

  int calls = 0;
  // The handler ends its own connection and then reads its capture, which must therefore outlive
  // the call. Two emissions add 100 only once, as the second finds no handler.
  connection = connect(probe, "ask", [&, witness = std::string(100, 'x')] {
    connection.disconnect();
    calls += witness.size();
  });
  EXPECT_FALSE(ask(probe));
  ask(probe);
  EXPECT_EQ(calls, 100);
  EXPECT_FALSE(g_signal_has_handler_pending(probe, g_signal_lookup("ask", test_probe_get_type()), 0, TRUE));

  connection = connect(probe, "ask", [] {});
  // The object goes first here, so disconnecting afterwards must cope with a handler that is
  // already gone.
  probe.reset();
  connection.disconnect();
}

TEST(Kit, ASourceMayRestartOrDestroyItselfAndEndsWithItsOwner) {
  std::string calls;
  auto source = std::make_unique<Source>();
  source->while_idle(G_PRIORITY_DEFAULT, [&] {
    calls += "a";
    // This replaces the callback that is still running, and the false returned below must end that
    // one, not its successor. The successor then finds the source no longer pending, adds "b" and
    // destroys it from within.
    source->when_idle(G_PRIORITY_DEFAULT, [&] {
      calls += *source ? "?" : "b";
      source.reset();
    });
    return false;
  });
  // The temporary source dies at the end of this statement, before the loop runs, and takes its
  // callback with it.
  Source().when_idle(G_PRIORITY_HIGH, [&] { calls += "never"; });
  run_pending();
  EXPECT_EQ(calls, "ab");
}

TEST(Kit, AListOwnsWhatItsHandleOwns) {
  auto list = List<Ref<TestProbe>>::of(make_probe());
  list.push_back(make_probe());
  Weak<TestProbe> first = list.front(), second = list.back();

  auto borrowed = List<TestProbe *>::copy(list);
  auto copy = List<Ref<TestProbe>>::copy(list);
  list.clear();
  // The borrowed list holds bare pointers, valid here because the copy has its own references to
  // both probes.
  EXPECT_EQ(std::vector(borrowed.begin(), borrowed.end()), (std::vector{first.get(), second.get()}));
  copy.remove(first);
  EXPECT_FALSE(first);
  copy = {};
  EXPECT_FALSE(second);
}

TEST(Kit, ASharedInstanceLivesWhileItIsHeld) {
  auto first = shared_instance<TestProbe>(test_probe_get_type());
  priv(first).name = "first";
  EXPECT_EQ(shared_instance<TestProbe>(test_probe_get_type()).get(), first);
  first.reset();
  // The name tells a new instance from the old one, where an address could be reused.
  EXPECT_EQ(priv(shared_instance<TestProbe>(test_probe_get_type()).get()).name, "");
}
