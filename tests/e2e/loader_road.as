// A version-8 form movie: it reaches the runtime through the library the loader movie left in
// `qov`. Every trace line starts with "v8 " so the test can tell them from the runtime's own
// debugger texts.
trace("v8 hasEI " + qov.__hasEI + " formid " + qov.formid + " form " + qov.Forms.thisForm.___id);
trace("v8 env " + qov.Application.getEnvVar("PARLO_E2E_ROAD"));
trace("v8 echo " + qov.Extensions.Sample.echo("a,b", "c&d"));
trace("v8 counter " + qov.hasEI(qov.SYNC));
var firstPolls = Number(qov.Extensions.Sample.polls());

// Events on the variable road: the per-form handler, then the generic dispatch.
function onAppTimer7(count) {
  trace("v8 handler tick " + count);
}
qov.Application.Timer.onTimer7 = function (ev) {
  if (ev.count != "1") return;
  qov.Application.Timer.stop("7");
  trace("v8 dispatched tick " + ev.count + " " + ev.type);
  trace("v8 polled " + (Number(qov.Extensions.Sample.polls()) > firstPolls));
  // The two calls the runtime cannot route: each shows its box and answers nothing.
  trace("v8 missing module [" + qov.Dialogs.BrowseFile.show() + "]");
  trace("v8 missing method [" + qov.Application.noSuchMethod() + "]");
  trace("v8 done");
};
qov.Application.Timer.start("7", "300", "true");
