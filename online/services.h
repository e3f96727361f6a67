// The online layer as the shell wires it: everything the start-up, the feedback form, the
// update prompt, the developer's message, the top-up and the table exit call.
//
//   Start-up (after the sounds):      nastroit_reklamu_i_analitiku();
//                                     polu4it_gorod_i_stranu(); polu4it_URL_bazy_kartinok();
//                                     polu4it_koli4estko_kartinok_is_dns();
//                                     polu4it_nomer_poslednei_dostupnoi_versii_igry();
//   5000 ms after start:              mnt::ska4at_vse_avatary() (mnt/picture_store.h)
//   Update prompt:                    reads PDV (stored by the version fetch) and
//                                     engine::version_code()
//   Developer's message:              polu4it_soob6eniye_razrabot4ika(klyu4_ustroystva(),
//                                                                    scope.guard(show));
//   Feedback, log, receipts, errors:  send_mail(text, notify, subject, done)
//   Top-up and table exit:            first_ads(), second_ads() (absent: not set up), each
//                                     with its phase, rewarded and interstitial ads;
//                                     pokazat_formu_soglasiya_esli_gotova
//   Analytics:                        otpravit_sobytie_analitiki(name, value), or
//                                     otpravit_sobytie_iz_nastroek(setting::event_...)
#pragma once

#include "online/ads.h"
#include "online/online_config.h"
#include "online/remote.h"
