/*
 * Builds a small extension inside the test and runs the library's renamer, module, provider
 * factory and property page code against it. load_sample() has to come before the sample types are
 * used, since they are registered when the module is loaded. The tests then look at who keeps an
 * object alive, by means of weak pointers that turn empty when it goes. One module and one default
 * factory serve the whole process, so their state carries over from test to test.
 */
#include "extension/lorvanx-provider-factory.h"
#include "tests/support/display.h"
#include "tests/support/test.h"
#include "util/zov-gtk-accessors.h"

using testing::ElementsAre;
using testing::Pair;
using testing::UnorderedElementsAre;

// A whole extension in small: one provider of one renamer.

ZOV_DECLARE_TYPE(SampleRenamer, sample_renamer, SAMPLE, RENAMER, LorvanxRenamer)
ZOV_DECLARE_TYPE(SampleProvider, sample_provider, SAMPLE, PROVIDER, GObject)

struct SampleRenamerPrivate {
  // The two defaults differ from each other and from "stored", so a saved value shows where it
  // came from.
  std::string first_text = "a";
  std::string other = "b";
};

LORVANX_DEFINE_TYPE(SampleRenamer, sample_renamer, lorvanx_renamer_get_type())

static void sample_renamer_class_init(SampleRenamerClass *klass) {
  // Makes the description of a string property that can be read and written. define_field() then
  // ties it to the member that holds the value.
  auto text = [](const char *name) { return g_param_spec_string(name, "", "", "", G_PARAM_READWRITE); };
  define_field<SampleRenamer>(klass, text("first-text"), &SampleRenamerPrivate::first_text);
  define_field<SampleRenamer>(klass, text("other"), &SampleRenamerPrivate::other);
}

static void sample_renamer_init(SampleRenamer *) {}

struct SampleProviderPrivate {};

static void renamer_provider_init(LorvanxRenamerProviderIface *iface) {
  // The new renamer is handed over as it was created. The caller takes over the list and its
  // reference, which the first test checks by asking whether it still floats.
  iface->get_renamers = [](LorvanxRenamerProvider *) {
    return g_list_append(nullptr, g_object_new(sample_renamer_get_type(), nullptr));
  };
}

LORVANX_DEFINE_TYPE(SampleProvider, sample_provider, G_TYPE_OBJECT,
                    implements<renamer_provider_init>(lorvanx_renamer_provider_get_type()))

static void sample_provider_class_init(SampleProviderClass *) {}
static void sample_provider_init(SampleProvider *) {}

// Runs when the module is loaded, and gives the sample types their place in the type system.
static void initialize(LorvanxProviderPlugin *plugin) {
  sample_renamer_register_type(plugin);
  sample_provider_register_type(plugin);
}

static GTypeModule *load_sample() {
  open_display();
  // Made once and released from its owner, so it stays for the rest of the process. Types
  // registered by a module must not lose it. Later calls merely use it once more.
  static GTypeModule *module = G_TYPE_MODULE(lorvanx_provider_module_new_builtin({initialize}).release());
  EXPECT_TRUE(g_type_module_use(module));
  return module;
}

static std::map<std::string, std::string> as_map(GHashTable *settings) {
  std::map<std::string, std::string> map;
  // GLib hands over the list but not the keys in it, so the list alone is freed here.
  for (char *key : List<char *>::adopt(g_hash_table_get_keys(settings)))
    map[key] = static_cast<char *>(g_hash_table_lookup(settings, key));
  return map;
}

TEST(Provider, LivesAsLongAsWhatItReturned) {
  load_sample();
  auto provider = make_object<LorvanxRenamerProvider>(sample_provider_get_type());
  auto renamers = lorvanx_renamer_provider_get_renamers(provider);
  EXPECT_FALSE(g_object_is_floating(renamers.front()));

  // Watches without holding a reference. Resetting the test's own pointer must leave the provider
  // alive through its renamers, and clearing those must let it go.
  Weak<LorvanxRenamerProvider> watched = provider.get();
  provider.reset();
  EXPECT_TRUE(watched);
  renamers.clear();
  EXPECT_FALSE(watched);
}

TEST(Renamer, SavesAndRestoresOnlyItsOwnProperties) {
  load_sample();
  auto renamer = sink(LORVANX_RENAMER(g_object_new(sample_renamer_get_type(), "help-url", "x", nullptr)));
  EXPECT_STREQ(lorvanx_renamer_get_name(renamer), "SampleRenamer");

  auto stored = lorvanx_renamer_settings_new(), saved = lorvanx_renamer_settings_new();
  // Stored keys are the property names in another spelling: "first-text" becomes "FirstText".
  // "HelpUrl" belongs to the parent class and "Unknown" to none, so neither may be loaded or
  // saved.
  for (const char *key : {"FirstText", "HelpUrl", "Unknown"})
    g_hash_table_insert(stored, g_strdup(key), g_strdup("stored"));
  lorvanx_renamer_load(renamer, stored);
  lorvanx_renamer_save(renamer, saved);
  // "FirstText" has the loaded value. "Other" was not in the stored settings, so it keeps its
  // default "b" and is saved with that.
  EXPECT_THAT(as_map(saved), UnorderedElementsAre(Pair("FirstText", "stored"), Pair("Other", "b")));
  EXPECT_STREQ(lorvanx_renamer_get_help_url(renamer), "x");
}

TEST(Module, ABuiltInOneStaysResidentAndAMissingOneFailsToLoad) {
  GTypeModule *builtin = load_sample();
  // Connected before the property is set, so that the refused change is also seen to send no
  // notification.
  connect_for_life(builtin, "notify", [] { ADD_FAILURE() << "nothing changed"; });
  g_object_set(builtin, "resident", FALSE, nullptr);
  EXPECT_TRUE(get_property<bool>(builtin, "resident"));

  // Must exist before the attempt, which logs this warning.
  ExpectedLog warning("Failed to load plugin `missing.so'");
  EXPECT_FALSE(g_type_module_use(G_TYPE_MODULE(lorvanx_provider_module_new("missing.so").get())));
}

TEST(ProviderFactory, MakesEachBuiltInProviderOnceAndInOrder) {
  open_display();
  auto factory = lorvanx_provider_factory_get_default();
  Strings names;
  // Asking for G_TYPE_OBJECT lets each provider match, so this is the full list in its order. The
  // sample is absent, as its module was not loaded through the factory.
  for (GObject *provider : lorvanx_provider_factory_list_providers(factory, G_TYPE_OBJECT))
    names.push_back(G_OBJECT_TYPE_NAME(provider));
  EXPECT_THAT(names, ElementsAre("LorvanUcaProvider", "LorvanAprProvider", "LorvanSbrProvider"));

  auto menus = lorvanx_provider_factory_list_providers(factory, lorvanx_menu_provider_get_type());
  ASSERT_EQ(menus.size(), 1u);
  // One object offers both interfaces, and the two lists must hold the same pointer, not two
  // instances.
  EXPECT_EQ(lorvanx_provider_factory_list_providers(factory, lorvanx_preferences_provider_get_type()).front(),
            menus.front());
  EXPECT_TRUE(lorvanx_provider_factory_list_providers(factory, GTK_TYPE_TREE_MODEL).empty());
}

TEST(PropertyPage, InsetsItsChildAndOwnsItsLabel) {
  open_display();
  auto page = sink(LORVANX_PROPERTY_PAGE(lorvanx_property_page_new("Image")));
  EXPECT_STREQ(lorvanx_property_page_get_label(page), "Image");
  // The page holds the last reference to its label, so replacing it must destroy it and empty this
  // pointer.
  Weak<GtkWidget> first_label = lorvanx_property_page_get_label_widget(page);
  lorvanx_property_page_set_label_widget(page, gtk_image_new());
  EXPECT_FALSE(first_label);
  // An image has no text, so there is no label to return.
  EXPECT_STREQ(lorvanx_property_page_get_label(page), nullptr);

  GtkWidget *widget = GTK_WIDGET(page.get());
  GtkWidget *child = gtk_widget_new(GTK_TYPE_EVENT_BOX, "width-request", 100, "height-request", 50, "visible",
                                    TRUE, "parent", widget, nullptr);
  GtkRequisition wanted = zov_widget_size_request(widget);
  // A border of 2 on each side makes 100 + 4 by 50 + 4.
  EXPECT_EQ(std::pair(wanted.width, wanted.height), std::pair(104, 54));
  GtkAllocation given{10, 10, 200, 100};
  gtk_widget_size_allocate(widget, &given);
  auto [x, y, width, height] = zov_widget_get_allocation(child);
  // The same border moves the child from 10 to 12 and leaves it 200 - 4 by 100 - 4.
  EXPECT_EQ(std::tuple(x, y, width, height), std::tuple(12, 12, 196, 96));
}
