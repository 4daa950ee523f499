#pragma once

#include <string>

class ILoggingComponent;

namespace BehaviourTree
{
class Action;

// Prints the state of a tree into a logging output, line by line: as indented text, or as a
// Graphviz graph to paste into a viewer. Main thread only (the graph's node counter is shared).
class BHTreeDebugger
{
public:
    // The node's type name without "BehaviourTree::".
    static std::string ClassName(const Action* action);
    // One line per node, depth x 4 spaces in, with a running or finished status written over
    // the start of the line; children between braces one level deeper.
    static void PrintTreeState(const Action* action, ILoggingComponent* logger, int depth);
    // The tree in dot notation between two rulers; useLastStatus draws a tree that was stopped.
    static void GraphTreeState(const Action* action, ILoggingComponent* logger, bool useLastStatus);
    static void RecursiveGraph(const Action* action, ILoggingComponent* logger, bool useLastStatus, int parentId);

private:
    static int s_nodeCounter;
};
} // namespace BehaviourTree
