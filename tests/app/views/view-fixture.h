// A view of the folder "folder" in a window, among menus whose other actions only take note of being used.
#pragma once

#include "app/core/lorvan-component.h"
#include "app/core/lorvan-navigator.h"
#include "app/core/lorvan-view.h"
#include "app/views/lorvan-compact-view.h"
#include "app/views/lorvan-details-view.h"
#include "app/views/lorvan-icon-view.h"
#include "tests/app/application-fixture.h"

class ViewFixture : public ApplicationFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A name that ends with "/" is a folder.
  static void fill(const Strings &names);

  // `beside` is packed to the left of the view.
  void show(GType type, GtkWidget *beside = nullptr);
  void go_to(const std::string &name);

  GtkWidget *child() const { return gtk_bin_get_child(GTK_BIN(view)); }
  GtkAction *action(const char *name) const;
  void activate(const char *name) const { gtk_action_activate(action(name)); }

  Strings rows() const;
  Strings selection() const;
  void select(const Strings &names);

  // In the child's coordinates.
  GdkPoint centre_of(const std::string &name) const;
  GdkPoint empty_space() const;
  void click(GdkPoint point, int button = 1, const std::string &held = "", int times = 1);

  // Notes the texts of the next menu in `menu_texts`, and chooses the item that says `item`, or none.
  void answer_menu(const std::string &item = "");

  Ref<LorvanPreferences> preferences;
  Ref<GtkUIManager> ui_manager;
  GtkWidget *view = nullptr;
  std::optional<TestWindow> window;
  Strings used_actions;
  Strings menu_texts;

 private:
  Source menu_watch_;
};

// The same for each widget that a view can have as its child.
class EachView : public ViewFixture, public testing::WithParamInterface<const char *> {
 protected:
  void show(GtkWidget *beside = nullptr) {
    ViewFixture::show(
        GetParam() == std::string("Icons") ? lorvan_icon_view_get_type() : lorvan_details_view_get_type(),
        beside);
  }
};
