// The options menu: the options page and its seven screens over the menus' film. A
// settings screen's confirm asks whether to keep the changes; kept, the screen's view
// applies them ("MAKE_CHANGES" handed to it and back) and the automatic save runs over
// the screen, then the options page opens again, or the save view when no driver slot
// could take the save. The language screen applies the language on both ways out.
// The video and credits screens show the background picture without the overlay.
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Menus/CLanguageMenuApply.h"
#include "Main/Flow/Menus/MenuGraph.h"
#include "Main/Flow/Saves/CMCLibraryStates.h"

using namespace MenuGraph;

namespace {

typedef CGDController G;

void BuildOptions(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* background = Background(b, "OptBackground", "SfMenu", true);
    if (!background) return;
    auto* options = Screen(b, "ZOptions", background, "Menu\\options_US.vxf");
    b.Entry(options);
    auto* audio = Screen(b, "ZAudio", background, "Menu\\audio.vxf");
    auto* language = Screen(b, "ZLanguage", background, "Menu\\language_selection_US.vxf");
    auto* controller = Screen(b, "ZControllerSetup", background, "Menu\\controller_setup.vxf");
    auto* aids = Screen(b, "ZDrivingAids", background, "Menu\\driving_aids.vxf");
    auto* wheel = Screen(b, "ZSteeringWheel", background, "Menu\\steering_wheel.vxf");
    auto* languageApply = b.Make<G::CLanguageMenuApply>("LanguageApply", background);
    auto* languageSave = b.Make<G::CLanguageMenuApply>("LangApplySave", background);
    CFSMGroup* viewSave = Place(background, c.AutoSaveView(), "OpzViewSave");
    auto* uninit = b.Make<G::CMCUninit>("UninitSlot", background);
    auto* noMask = Background(b, "OptBackgroundNoMask", "SfMenu", false);
    auto* credits = Screen(b, "ZCredits", noMask, "Menu\\credits.vxf");
    auto* video = Screen(b, "ZVideo", noMask, "Menu\\video.vxf");
    auto* confirm = FloatDialog(c, "ConfirmChanges", SaveFlow::Text("OPT_CONF_CHANGES", 0), {"NO", "YES"});

    Builder::Go(options, "BTN_audio", audio);
    Builder::Go(options, "BTN_control", controller);
    Builder::Go(options, "BTN_credits", credits);
    Builder::Go(options, "BTN_driv_aids", aids);
    Builder::Go(options, "BTN_lang", language);
    Builder::Go(options, "BTN_video", video);
    Builder::Go(options, "BTN_wheel", wheel);
    Builder::Exit(options, "PCBTN_back", "BACK");

    // Each screen with its own autosave, in this order.
    static const char* const kAutosaves[] = {"OpzAutosave1", "OpzAutosave2", "OpzAutosave3",
                                             "OpzAutosave4", "OpzAutosave5", "OpzAutosave6"};
    CFSMState* const screens[] = {audio, language, controller, aids, wheel, video};
    for (int i = 0; i < 6; ++i) {
        CFSMState* screen = screens[i];
        CFSMGroup* autosave = FloatGroup(c, c.SetAutoSave(), kAutosaves[i]);
        Builder::Go(screen, "PCBTN_confirm", confirm);
        Builder::Go(screen, "PCBTN_back", options);
        Builder::Go(screen, "MAKE_CHANGES", autosave);
        if (screen == language) {
            Builder::Go(screen, "PROCEED_MC", languageApply);
            Builder::Go(screen, "GOTO_SAVE", languageSave);
        } else {
            Builder::Go(screen, "PROCEED_MC", options);
            Builder::Go(screen, "GOTO_SAVE", viewSave);
        }
        // The save's outcome goes to the screen's view, which hands it back.
        Hand(autosave, "PROCEED_MC", screen, "PROCEED_MC");
        Hand(autosave, "GOTO_SAVE", screen, "GOTO_SAVE");
    }
    Builder::Go(languageApply, "PROCEED", options);
    Builder::Go(languageSave, "PROCEED", viewSave);
    Builder::Go(credits, "PCBTN_confirm", options);
    Builder::Go(credits, "PCBTN_back", options);

    Return(confirm, "BTN_CHOICE1");
    Return(confirm, "BTN_CHOICE2", "MAKE_CHANGES");

    Builder::Go(viewSave, "BACK_MC", uninit);
    Builder::Go(viewSave, "BACK", uninit);
    Builder::Go(viewSave, "PROCEED", uninit);
    Builder::Go(uninit, "PROCEED", options);
}

}  // namespace

CFSMGroup* CGDController::GrpZOptions() { return GroupInstance("GrpZOptions", &BuildOptions); }
