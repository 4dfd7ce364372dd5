/*
 * Empties a project's notes in place, so the same object can be filled again.
 */
#include "document/TDW_KoltDocumentProjectNotes.h"

void CDW_KoltProjectNotes::Clear() {
  for (CDW_String* text : {&title, &author, &email, &website, &notes, &category, &description, &helpText})
    text->Clear();
  for (CDW_String& keyword : keywords) keyword.Clear();
  cutType = 0;
  id = 0;
  helpKind = 0;
  helpPages.clear();
}
