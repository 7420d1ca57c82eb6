/*
 * Keeps one shared workspace, built on the first Default call; callers must not delete it.
 */
#include "platform/dao/dao_workspace.h"

IMPLEMENT_DYNAMIC(CDaoWorkspace, CObject)

CDaoWorkspace* CDaoWorkspace::Default() {
  static CDaoWorkspace workspace;
  return &workspace;
}
