#pragma once

#include <QStack>
#include <QString>
#include <QStringList>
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
    // token while an element is open, onStart(name) for every start element
    // (the reader still stands on it, so its attributes can be read) and
    // onEnd(name) for every end element, after the stack has been popped.
    template <typename OnText, typename OnStart, typename OnEnd>
    void readToEnd(OnText onText, OnStart onStart, OnEnd onEnd)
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
                onEnd(reader.name().toString());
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

    template <typename OnText, typename OnStart>
    void readToEnd(OnText onText, OnStart onStart)
    {
        readToEnd(onText, onStart, [](const QString&) {});
    }

    template <typename OnText>
    void readToEnd(OnText onText)
    {
        readToEnd(onText, [](const QString&) {});
    }

    // The outermost open element (the first pushed that is still open);
    // empty when none is open.
    QString outermost() const { return stack.isEmpty() ? QString() : stack.first(); }
    // The names of the open elements, outermost first, joined by `separator`.
    QString path(QChar separator) const { return QStringList(stack.toList()).join(separator); }

private:
    QXmlStreamReader& reader;
    QStack<QString> stack;
};
