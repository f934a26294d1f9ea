// Editing a group as its stack's background: start editing and stop
// editing, for a group or for whatever the default stack edits.
#pragma once

class KrExecContext;
class KrGroup;

// The group's controls alone on the editing card of its stack; 569 when the
// stack cannot be changed.
void KrInterfaceExecStartEditingGroup(KrExecContext &context, KrGroup *group);
// Ends the background editing of the group's stack, whichever group it
// edits, or of the default stack; nothing when none is edited.
void KrInterfaceExecStopEditingGroup(KrExecContext &context, KrGroup *group);
void KrInterfaceExecStopEditingDefaultStack(KrExecContext &context);
