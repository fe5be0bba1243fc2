// The system functions of the command language: values of the data store read in
// expressions by name. sysfun is declared with the language's other upward hooks
// (lang/hooks.h), so that the evaluator reaches it without knowing the application.
#pragma once

#include "lang/hooks.h"
