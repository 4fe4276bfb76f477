#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/xmlrpc_value.h"

namespace XMLRPC {

// One XML-RPC method call: the method's name and its typed parameters in order.
class Message {
public:
    Message() = default;
    explicit Message(std::string methodName) : MethodName(std::move(methodName)) {}
    virtual ~Message() = default;

    // Types the value by GuessType; a value without a type name is dropped.
    virtual void AddParam(const Variant& value);
    virtual void AddParam_Array(std::shared_ptr<Array> value);
    // Stores the Base64 text of the bytes, in lines of 76 characters.
    virtual void AddParam_Binary(const std::string& bytes);
    virtual void AddParam_Boolean(bool value);
    virtual void AddParam_Date(std::shared_ptr<Date> value);
    virtual void AddParam_Dictionary(std::shared_ptr<Dictionary> value);
    virtual void AddParam_Double(double value);
    virtual void AddParam_Integer(std::int64_t value);
    virtual void AddParam_String(const std::string& value);
    // The "methodCall" document; empty when XML cannot carry it. A missing date, dictionary
    // or array parameter throws ValueError.
    virtual std::string Serialize() const;

    std::string MethodName;

private:
    void add(const char* type, Variant value);

    std::vector<Pair> params_;
};

}  // namespace XMLRPC
