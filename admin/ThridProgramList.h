#pragma once

#include "AdminPrompter.h"

class EditableList;

// The external program catalogue in the settings ("程序名称" / "路径"): every change goes to
// ThridPrograms() and Thridprogram.xml at once and is logged. UI thread.
void AttachThridProgramEditor(EditableList& list, const AdminPrompter& prompter);
