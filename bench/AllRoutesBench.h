#pragma once
// The benchmark modes of the page of every route (see TrellithBench.cpp).
#include <string>

// Starts the window with the page as the current tab; prints when it is exposed.
int AllStartup();
// Types PER_KIND filter queries of each kind, key by key, timing each key to the list repainted.
int AllFilter(int perKind);
// Looks up COUNT addresses with "Which route?", timing Enter to the answer repainted.
int AllLookup(int count);
// As the churn mode, with the page shown instead of Active Routes.
int AllChurn(const std::string &done, const std::string &shownLog);
