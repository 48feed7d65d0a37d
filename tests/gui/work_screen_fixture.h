#pragma once
// A main window over a small product table, driven as a user drives it.

#include <unistd.h>

#include <filesystem>
#include <map>

#include "Main/Files/dictionary.h"
#include "Main/Files/meal_file.h"
#include "gui_support.h"
#include "varnolo.h"
#include "varnolo_screen.h"

inline constexpr const char* kTable =
    "Jabłko;52;0,3;0,2;13,8;2,4\n"
    "Chleb żytni;259;8,5;3,3;48,3;5,8\n"
    "Masło;717;0,9;81,1;0,1;b.d\n"
    "Ser <twardy> & co;356;24,9;27,4;2,2;0\n"
    "Banan;89;1,1;0,3;22,8;2,6\n";

// A program folder whose product table is the given text; the pictures are the real ones.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::string& table)
    {
        const std::string main = folder_.path() + "/Main";
        file_io::make_folders(main + "/Data_Product");
        file_io::make_folders(main + "/Widget");
        symlink(VARNOLO_PROGRAM_DIR "/Main/Graphics", (main + "/Graphics").c_str());
        symlink(VARNOLO_PROGRAM_DIR "/Main/Widget/Icons", (main + "/Widget/Icons").c_str());
        symlink(VARNOLO_PROGRAM_DIR "/Main/Widget/Graphics", (main + "/Widget/Graphics").c_str());
        file_io::write_file_atomically(main + "/Data_Product/product_pl_PL.csv", table);
    }
    const std::string& path() const { return folder_.path(); }

private:
    TempFolder folder_;
};

class WorkScreenTest : public GuiTest {
protected:
    void start(const std::string& table = kTable)
    {
        program_ = std::make_unique<ProgramFolder>(table);
        for (const dictionary::DisplayLanguage& language : dictionary::display_languages())
            file_io::write_file_atomically(program_->path() + "/Main/Data_Product/product_" +
                                               std::string(language.product_code) + ".csv",
                                           table);
        Platform p = platform();
        p.program_dir = program_->path();
        if (adjust_platform)
            adjust_platform(p);
        config_ = std::make_unique<ConfigStore>(settings_path());
        window_ = std::make_unique<ListBoxWindow>(*config_, p);
        window_->show_all();
        ASSERT_TRUE(settle(*window_)) << "the window was never shown at its size";
    }
    // Starts in that display language, the window at that width.
    void start_in(const std::string& language, const std::string& table = kTable, int width = 1600)
    {
        window_.reset();
        write_settings("[Settings]\nsize_x = " + std::to_string(width) +
                       "\nsize_y = 900\ntheme = Light\nlang = " + language + "\n");
        start(table);
    }
    void TearDown() override
    {
        window_.reset();
        GuiTest::TearDown();
    }

    ListBoxWindow& w() { return *window_; }
    WorkScreen& s() { return *window_->screen; }
    std::string folder() const { return window_->tempdir + "/" + window_->client; }

    std::vector<std::string> list_names()
    {
        std::vector<std::string> names;
        for (Gtk::Widget* child : s().listbox.get_children())
            names.push_back(static_cast<ListBoxRowWithData*>(child)->data());
        return names;
    }
    void new_plan()
    {
        w().create_new_dish(nullptr);
        pump();
    }
    void pick(const std::string& name)
    {
        s().entry.set_text(name);
        s().entry.activate();
        pump();
    }
    void add()
    {
        s().button3.clicked();
        pump();
    }
    MealMap meal(int m, const char* ext = "pk2")
    {
        return read_meal_map(folder() + "/saved_dictionary_" + std::to_string(m) + "." + ext)
            .value_or(MealMap{{"<none>", ""}});
    }
    // Gives meal m this meal file and shows its page.
    void show_meal(int m, const MealMap& map)
    {
        ASSERT_TRUE(write_meal_map(folder() + "/saved_dictionary_" + std::to_string(m) + ".pk2", map));
        s().notebook.set_current_page(m);
        pump();
    }
    // A total row's label texts joined by "|", or "<hidden>".
    std::string total_row_text(TotalRow& row)
    {
        if (!row.grid.get_visible())
            return "<hidden>";
        std::string text;
        for (auto& label : row.labels)
            text += (text.empty() ? "" : "|") + label.get_text();
        return text;
    }
    // Puts a clients store of this text into the data folder.
    void write_clients(const std::string& json)
    {
        file_io::make_folders(home.path() + "/.local/varnolo/dat");
        ASSERT_TRUE(file_io::write_file_atomically(clients_store_path(home.path()), json));
    }
    // What the open page shows: one text per drawn line, label texts joined by "|".
    std::vector<std::string> shown_lines(int m)
    {
        std::vector<std::string> out;
        for (int n = 0; n <= 100; n += 2) {
            auto* row = s().grid_dish[m].get_child_at(0, n);
            if (!row)
                continue;
            std::string line;
            for (Gtk::Widget* child : static_cast<Gtk::Box*>(row)->get_children())
                if (auto* label = dynamic_cast<Gtk::Label*>(child))
                    line += (line.empty() ? "" : "|") + label->get_text();
            out.push_back(line);
        }
        return out;
    }

    // Every file of a folder with its content.
    static std::map<std::string, std::string> folder_files(const std::string& path)
    {
        std::map<std::string, std::string> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(path, error))
            files[entry.path().filename().string()] =
                file_io::read_file(entry.path().string()).value_or("<unreadable>");
        return files;
    }

    // Set before start() to give the windows other parts of the machine.
    std::function<void(Platform&)> adjust_platform;
    std::unique_ptr<ProgramFolder> program_;
    std::unique_ptr<ConfigStore> config_;
    std::unique_ptr<ListBoxWindow> window_;
};

