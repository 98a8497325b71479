// The form movie (~swd1.dat) after a hand-shake that nobody answered.
trace("form movie " + _url.substr(_url.lastIndexOf("/") + 1));
trace("hasEI " + qov.__hasEI + " formid " + qov.formid + " Application " + typeof qov.Application);
trace("call answers " + qov.Application.exit());
flash.external.ExternalInterface.call("standinMode", "answer");
