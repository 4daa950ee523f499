#include "Framework/NewFramework/Utilities/BehaviourTree/BHTreeDebugger.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Composite.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Decorator.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Parallel.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Selector.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Sequence.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace BehaviourTree
{
namespace
{
const char* const kRuler = "=======================================";

void PrintLine(ILoggingComponent* logger, const std::string& line)
{
    logger->Print(line.c_str());
}

// Calls visit for each child of a composite, or for the child of a decorator.
template <typename Visit> void ForEachChild(const Action* action, Visit visit)
{
    if (const auto* composite = dynamic_cast<const Composite*>(action))
    {
        for (size_t i = 0; i < composite->GetChildCount(); ++i)
            visit(composite->GetChild(i));
    }
    else if (const auto* decorator = dynamic_cast<const Decorator*>(action))
    {
        visit(decorator->GetChild());
    }
}

bool HasChildren(const Action* action)
{
    return dynamic_cast<const Composite*>(action) || dynamic_cast<const Decorator*>(action);
}
} // namespace

int BHTreeDebugger::s_nodeCounter = 0;

std::string BHTreeDebugger::ClassName(const Action* action)
{
    if (!action)
        return "null";
    const char* mangled = typeid(*action).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    const std::string name = status == 0 && demangled ? demangled.get() : mangled;
    return StringHelper::Replace(name, "BehaviourTree::", "");
}

void BHTreeDebugger::PrintTreeState(const Action* action, ILoggingComponent* logger, int depth)
{
    if (!logger)
        return;
    const std::string indent(static_cast<size_t>(depth > 0 ? depth : 0) * 4, ' ');
    std::string line = indent + ClassName(action);
    if (action)
    {
        // At the default depth the status stands in the left margin.
        const std::string status = StatusText(action->GetStatus());
        line.replace(0, status.size(), status);
    }
    PrintLine(logger, line);

    if (!HasChildren(action))
        return;
    PrintLine(logger, indent + "{");
    ForEachChild(action, [&](const Action* child) { PrintTreeState(child, logger, depth + 1); });
    PrintLine(logger, indent + "}");
}

void BHTreeDebugger::GraphTreeState(const Action* action, ILoggingComponent* logger, bool useLastStatus)
{
    if (!logger)
        return;
    s_nodeCounter = 0;
    PrintLine(logger, "\nGenerating graph using dot notation. Paste it into a Graphviz viewer such as "
                      "https://dreampuf.github.io/GraphvizOnline/");
    PrintLine(logger, kRuler);
    PrintLine(logger, "digraph g{");
    RecursiveGraph(action, logger, useLastStatus, -1);
    PrintLine(logger, "}");
    PrintLine(logger, std::string("\n") + kRuler);
}

void BHTreeDebugger::RecursiveGraph(const Action* action, ILoggingComponent* logger, bool useLastStatus, int parentId)
{
    const int id = s_nodeCounter++;
    const int status = !action ? 0 : useLastStatus ? action->GetLastStatus() : action->GetStatus();

    std::string label = ClassName(action);
    const std::string debugText = action ? action->DebugString() : std::string();
    if (!debugText.empty())
        label += "\\n" + debugText;

    const char* shape = "box";
    const char* fill = "aliceblue";
    if (dynamic_cast<const Sequence*>(action))
    {
        shape = "triangle";
        fill = "aquamarine";
    }
    else if (dynamic_cast<const Selector*>(action))
    {
        shape = "invtriangle";
        fill = "deepskyblue";
    }
    else if (dynamic_cast<const Parallel*>(action))
    {
        shape = "diamond";
        fill = "cadetblue1";
    }
    else if (dynamic_cast<const Decorator*>(action))
    {
        shape = "invtrapezium";
        fill = "bisque";
    }

    const char* colour = "black";
    if (status == Running)
        colour = "goldenrod1";
    else if (status == Failure)
        colour = "red";
    else if (status == Success)
        colour = "green";
    const char* lineStyle = status == NotRunning ? "dotted" : "bold,solid";

    PrintLine(logger, StringHelper::Format("\t%d[label=\"%s\",shape=%s,fillcolor=%s,style=\"filled,rounded,%s\"];", id,
                                           label.c_str(), shape, fill, lineStyle));
    // The style is quoted: dot reads an unquoted "bold,solid" as two attributes.
    if (parentId >= 0)
        PrintLine(logger, StringHelper::Format("\t%d -> %d[color=%s,style=\"%s\"];", parentId, id, colour, lineStyle));

    ForEachChild(action, [&](const Action* child) { RecursiveGraph(child, logger, useLastStatus, id); });
}
} // namespace BehaviourTree
