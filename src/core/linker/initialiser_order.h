#pragma once
// The order in which the entry method runs the program's static initialisers.

#include <vector>

// One class that has a static initialiser, in load order.
struct InitialiserNode {
    bool library = false;        // a class of the module's class library
    std::vector<int> dependsOn;  // nodes whose initialisers must run first (its superclasses,
                                 // the classes whose statics or methods its initialiser uses)
};

// Node indices in run order: each node after the nodes it depends on; among the nodes
// that are ready, library classes first, then load order. A cycle is broken by taking
// the first waiting node in that same order.
std::vector<int> OrderInitialisers(const std::vector<InitialiserNode>& nodes);
