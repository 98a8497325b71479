// NetConnection without a network: a connection to null (the local one) opens and closes at
// once with the original's status events; one to a server never completes.
#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

// Keeps a small connection state on the script object and reports its changes through onStatus,
// with no network behind it. The constructor attaches the state, connect and close move it between
// the three values, and the two properties read it back. Handlers run inside these calls, so state
// is stored before each event goes out.
enum class State { Closed, Local, Remote };

struct ConnectionData final : HostData {
  State state = State::Closed;
  Value uri;
};

ConnectionData* DataOf(Object* o) { return o ? o->HostAs<ConnectionData>() : nullptr; }

void Status(Machine& m, Object* self, const char16_t* code) {
  Object* event = m.NewObject();
  event->Put(u"code", Value(code));
  event->Put(u"level", Value(u"status"));
  Value arg(event);
  m.CallMethod(self, u"onStatus", std::span<const Value>(&arg, 1));
}

// A pending connection to a server is dropped; its closing reports once more, with nothing.
void Close(Machine& m, Object* self, ConnectionData& d) {
  // The old state is kept aside and Closed stored first, so a handler that calls close() again
  // returns at the next line instead of reporting twice.
  State was = d.state;
  d.state = State::Closed;
  if (was == State::Closed) return;
  Status(m, self, u"NetConnection.Connect.Closed");
  if (was == State::Remote) m.CallMethod(self, u"onStatus", {});
}

Value NetConnectionCall(NativeCall& c) {
  if (c.self) c.self->host = std::make_unique<ConnectionData>();
  return Value();
}
Value Connect(NativeCall& c) {
  ConnectionData* d = DataOf(c.self);
  if (!d) return Value(false);
  // Runs before the new uri is stored, so handlers of the closing still read the old one.
  // Connecting to a server and then to null reports Closed, an onStatus without arguments, then
  // Success.
  Close(c.machine, c.self, *d);
  d->uri = c.Arg(0);
  if (c.Arg(0).IsNull() || c.Arg(0).IsUndefined()) {
    d->state = State::Local;
    Status(c.machine, c.self, u"NetConnection.Connect.Success");
    return Value(true);
  }
  d->state = State::Remote;
  return Value(false);
}
Value CloseMethod(NativeCall& c) {
  if (ConnectionData* d = DataOf(c.self)) Close(c.machine, c.self, *d);
  return Value();
}
Value CallMethod(NativeCall&) { return Value(false); }
Value AddHeader(NativeCall&) { return Value(); }
Value IsConnected(NativeCall& c) {
  ConnectionData* d = DataOf(c.self);
  // A pending server connection reads false, and an object without connection data gives
  // undefined.
  return d ? Value(d->state == State::Local) : Value();
}
Value Uri(NativeCall& c) {
  ConnectionData* d = DataOf(c.self);
  return d ? d->uri : Value();
}

const BuiltinMethod kPrototype[] = {
    {u"connect", Connect},
    {u"close", CloseMethod},
    {u"call", CallMethod},
    {u"addHeader", AddHeader},
};
const BuiltinProperty kProperties[] = {
    {u"isConnected", IsConnected},
    {u"uri", Uri},
};

}  // namespace

void InstallNetConnection(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  DefineProperties(m, proto, kProperties);
  DefineClass(m, u"NetConnection", NetConnectionCall, nullptr, proto);
}

}  // namespace parlo::avm1
