#pragma once

#include "AdminPrompter.h"

class EditableList;

// The extra-cost catalogue in the settings ("名称" / "单价"): each add, edit and delete goes to
// ClientConfig().ExtraCosts and ExtraCost.dat at once and is logged, whatever the settings
// dialog's own result. UI thread; lives as long as its list.
void AttachExtraCostEditor(EditableList& list, const AdminPrompter& prompter);
