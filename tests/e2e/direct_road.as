// A version-9 movie played from memory: no loader, so it speaks the bridge's texts through
// ExternalInterface itself and announces that with "qov.flash9ready". Trace lines start with "v9 ".
var EI = flash.external.ExternalInterface;
var form = "0";
function api(name, text) {
  return EI.call(name, form, text == undefined ? "" : "<{parlo}>" + text);
}
// Events on the ExternalInterface road (per-form handlers) and on the variable road (the
// generic dispatch keeps it after "qov.flash9ready").
EI.addCallback("QOVAS3EVENTCALLBACK", null, function (text) {
  var parts = text.split("!}}v{}!");
  if (parts[0] == "onAppTimer5" && parts[1] == "1") trace("v9 handler tick " + parts[1]);
});
_global.qov = {};
qov.addProperty("__callFunction", function () {}, function (text) {
  var parts = text.split("!}}v{}!");
  if (parts[0] != "qov.__dispatchEvent" || parts[1] != "Timer5") return;
  if (parts[4] != "count<{z}>1") return;
  api("qov.Application.Timer.stop", "5");
  trace("v9 dispatched " + parts.slice(1).join(" "));
  trace("v9 polled " + (Number(api("qov.Extensions.Sample.polls")) > firstPolls));
  trace("v9 missing module [" + api("qov.Dialogs.BrowseFile.show") + "]");
  trace("v9 missing method [" + api("qov.Application.noSuchMethod") + "]");
  trace("v9 done");
});

trace("v9 hasEI " + EI.call("qov.hasEI", "null"));
trace("v9 forms " + api("qov.initforms"));
var schema = api("qov.initialise");
trace("v9 schema " + schema.substr(0, 44));
trace("v9 ppsv " + api("qov.initppsv"));
EI.call("qov.flash9ready", form, "");
trace("v9 env " + api("qov.Application.getEnvVar", "PARLO_E2E_ROAD"));
trace("v9 echo " + api("qov.Extensions.Sample.echo", "x@co@y,z"));
var firstPolls = Number(api("qov.Extensions.Sample.polls"));
api("qov.Application.Timer.start", "5,300,true");
