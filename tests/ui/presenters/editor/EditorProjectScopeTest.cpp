// The metadata editor's hold on the current project: the control run's
// state is dropped before the window opens and the editor's own after it
// closes, and the CFG watch is held off exactly while the window is open.
#include <gtest/gtest.h>

#include <vector>

#include "project/ProjectTestSupport.h"
#include "ui/presenters/editor/EditorProjectScope.h"

namespace zavek {
namespace {

TEST(EditorProjectScope, HoldsTheWatchOffAndStartsAFreshSessionOnBothSides) {
  TTestProject project;
  project.SetMetadataFileName("/delivery/control.cfg");
  TFakeProjectApplication app(&project);
  {
    TEditorProjectScope scope(app);
    ASSERT_EQ(scope.Project(), &project);
    EXPECT_EQ(project.LockCount(), 1);
    EXPECT_EQ(project.MetadataFileName(), "");
    EXPECT_EQ(app.NewSessions, std::vector<TNewSessionMode>{spClearAll});
    // What the administrator opened in the editor.
    project.SetMetadataFileName("/work/edited.cfg");
  }
  EXPECT_EQ(project.LockCount(), 0);
  EXPECT_EQ(project.MetadataFileName(), "") << "the main window must not take the editor's CFG for the run's";
  EXPECT_EQ(app.NewSessions, (std::vector<TNewSessionMode>{spClearAll, spClearAll}));
}

TEST(EditorProjectScope, WithoutACurrentProjectItOpensNothingAndUndoesNothing) {
  TFakeProjectApplication app(nullptr);
  {
    TEditorProjectScope scope(app);
    EXPECT_EQ(scope.Project(), nullptr);
  }
  EXPECT_TRUE(app.NewSessions.empty());
}

}  // namespace
}  // namespace zavek
