// SPDX-License-Identifier: MIT
// Everything a program of its own on the engine may use, in one include:
// the version; the console (the interface, the keyboard's vocabulary, the
// code pages, the terminal and in-memory backends, and bfentry::testing for
// a program's own headless tests); bfentry::Form; and the engine's own
// calls (screens and fields, choice fields, dates, pictures, command keys
// and key tables, engine state, alerts, running a screen).  Each header
// named here may also be included on its own; a header not named here is
// not part of the installed interface.
#pragma once

#include "version.h"

#include "console/code_page.h"
#include "console/console.h"
#include "console/grid_console.h"
#include "console/keyboard.h"
#include "console/memory_console.h"
#include "console/terminal_console.h"
#include "console/testing.h"

#include "entry/alerts.h"
#include "entry/choice_field.h"
#include "entry/date.h"
#include "entry/edit_loop.h"
#include "entry/form.h"
#include "entry/key_tables.h"
#include "entry/keys.h"
#include "entry/picture.h"
#include "entry/pstring.h"
#include "entry/screen.h"
#include "entry/state.h"
