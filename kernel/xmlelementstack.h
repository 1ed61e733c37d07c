#pragma once

#include <QStack>
#include <QString>
#include <QXmlStreamReader>

// The element stack with which the handlers of the Kernel's XML events read
// the children of the element they handle: a start element is pushed, an end
// element pops when it matches the top, and a text token belongs to the
// element on top (nothing while the stack is empty). A child is so recognised
// by its own name at any depth, and a child that occurs more than once gives
// its last text. The handled element itself is not on the stack.
class XmlElementStack
{
public:
    explicit XmlElementStack(QXmlStreamReader& reader) : reader(reader) {}

    // Reads the rest of the document; calls onText(top, text) for every text
    // token while an element is open, and onStart(name) for every start
    // element.
    template <typename OnText, typename OnStart>
    void readToEnd(OnText onText, OnStart onStart)
    {
        while (!reader.atEnd() && !reader.hasError()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                stack.push(reader.name().toString());
                onStart(stack.top());
                break;
            case QXmlStreamReader::EndElement:
                if (!stack.isEmpty() && stack.top() == reader.name())
                    stack.pop();
                break;
            case QXmlStreamReader::Characters:
                if (!stack.isEmpty())
                    onText(stack.top(), reader.text().toString());
                break;
            default:
                break;
            }
        }
    }

    template <typename OnText>
    void readToEnd(OnText onText)
    {
        readToEnd(onText, [](const QString&) {});
    }

private:
    QXmlStreamReader& reader;
    QStack<QString> stack;
};
