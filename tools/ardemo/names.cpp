// The word tables of the demo company. Every name is made up.
#include "tools/ardemo/names.h"

// Holds the constant tables that supply the demo company's people, businesses, addresses and
// goods, with a count beside each that is taken from the array itself. The plain word lists stand
// alone, but two pairs of tables are tied by position: the last number of a towns row picks an
// entry of territory_names, and the number after price and cost in a goods row picks one of
// category_names. The same options are meant to give the same bytes, so adding, removing or moving
// an entry can change the company that a given seed produces.
#define COUNT(table) static_cast<int>(sizeof table / sizeof table[0])

// The order is only nearly alphabetical, Garrison standing before Gallagher, so a binary search
// could miss names that are there. A const array is private to its file by default; the extern
// declaration in names.h is what lets other files link to this one.
const char* const surnames[] = {
    "Abbott", "Alvarez", "Archer", "Barlow", "Baxter", "Bennett", "Blackwood", "Bradley", "Brennan",
    "Caldwell", "Carver", "Castillo", "Chandler", "Coleman", "Conway", "Crawford", "Dalton", "Delgado",
    "Dempsey", "Donovan", "Drummond", "Duffy", "Ellison", "Emerson", "Farley", "Fischer", "Fleming",
    "Foster", "Garrison", "Gallagher", "Gibbons", "Goodwin", "Greer", "Hadley", "Hallman", "Harmon",
    "Hastings", "Hawthorne", "Hendricks", "Holloway", "Hopkins", "Ingram", "Jacobsen", "Jennings",
    "Kendall", "Kessler", "Kimball", "Kowalski", "Lambert", "Landry", "Lawson", "Lindqvist", "Lowell",
    "Maddox", "Marchetti", "Mercer", "Merrick", "Moreland", "Nakamura", "Navarro", "Nolan", "Novak",
    "Oakley", "Olsen", "Ortega", "Osborne", "Pacheco", "Palmer", "Parrish", "Pemberton", "Petrov",
    "Prescott", "Quinlan", "Radcliffe", "Ramsey", "Reinholt", "Riordan", "Rowland", "Salazar",
    "Sanderson", "Schaefer", "Sheridan", "Sinclair", "Sorensen", "Stanton", "Sullivan", "Talbot",
    "Thornton", "Tremblay", "Underwood", "Vasquez", "Vaughn", "Wakefield", "Walsh", "Whitaker",
    "Whitfield", "Winslow", "Yardley", "Zimmerman", "Zuniga"};
// The count has to be worked out here, where the whole array is visible: names.h declares the
// table without a bound, so sizeof cannot be applied to it elsewhere. It follows the list by
// itself when names are added. The cast turns the unsigned result of sizeof into the int that
// names.h declares.
const int surname_count = COUNT(surnames);

const char* const given_names[] = {
    "Adam", "Alice", "Andrea", "Arthur", "Beatrice", "Benjamin", "Carla", "Carl", "Catherine",
    "Daniel", "Diane", "Edward", "Elena", "Evelyn", "Frank", "Gloria", "Gordon", "Hannah", "Harold",
    "Irene", "Isaac", "Janet", "Joseph", "Karen", "Kenneth", "Laura", "Leonard", "Linda", "Marcus",
    "Margaret", "Martin", "Nancy", "Nathan", "Olivia", "Oscar", "Pamela", "Patrick", "Rachel",
    "Raymond", "Rosa", "Samuel", "Sandra", "Simon", "Teresa", "Thomas", "Ursula", "Victor",
    "Virginia", "Walter", "Wendy"};
const int given_name_count = COUNT(given_names);

// The longest entries, such as Property Mgmt, have 13 characters.
const char* const trades[] = {
    "Plumbing", "Electric", "Hardware", "Builders", "Roofing", "Landscaping", "Auto Repair",
    "Cabinet Shop", "Heating & Air", "Machine Works", "Painting", "Masonry", "Flooring",
    "Fence Co.", "Marine Supply", "Farm Supply", "Tool & Die", "Welding", "Glass Co.",
    "Property Mgmt"};
const int trade_count = COUNT(trades);

// Some entries are two words, such as Cedar Hill, so a joined business name cannot be split again
// at its first blank. The longest, Silver Creek, has 12 characters; with a blank and the longest
// trade that makes 12 + 1 + 13 = 26.
const char* const business_words[] = {
    "Harbor", "Summit", "Valley", "Northside", "Pinecrest", "Riverbend", "Granite", "Lakeshore",
    "Redwood", "Keystone", "Frontier", "Meadowbrook", "Ironwood", "Bayview", "Highland", "Cedar Hill",
    "Twin Oaks", "Silver Creek", "Eastgate", "Westfield"};
const int business_word_count = COUNT(business_words);

const char* const street_names[] = {
    "Oak", "Maple", "Elm", "Cedar", "Birch", "Willow", "Walnut", "Chestnut", "Spruce", "Hickory",
    "Main", "Church", "Mill", "Bridge", "Market", "Union", "Franklin", "Washington", "Lincoln",
    "Park", "Lake", "Hill", "River", "Spring", "Highland", "Meadow", "Orchard", "Prospect",
    "School", "Water"};
const int street_name_count = COUNT(street_names);

const char* const street_kinds[] = {"Street", "Avenue", "Road", "Lane", "Drive", "Court", "Way",
                                    "Boulevard", "Place", "Terrace"};
// Ten pointers of 8 bytes give 80 / 8 = 10, so the valid indexes run from 0 to 9.
const int street_kind_count = COUNT(street_kinds);

// The postal prefix is text because its leading zero counts: 038 kept as a number would come out
// as 38. Neither prefix nor area code identifies a town, since Salem and Gloucester share both.
// The last number must stay within territory_names: Keene's 4 gives West and North, although the
// other New Hampshire towns have 0, Seacoast.
const Town towns[] = {
    {"Portsmouth", "NH", "038", "603", 0}, {"Dover", "NH", "038", "603", 0},
    {"Concord", "NH", "033", "603", 0},    {"Nashua", "NH", "030", "603", 0},
    {"Manchester", "NH", "031", "603", 0}, {"Keene", "NH", "034", "603", 4},
    {"Portland", "ME", "041", "207", 1},   {"Biddeford", "ME", "040", "207", 1},
    {"Bangor", "ME", "044", "207", 1},     {"Augusta", "ME", "043", "207", 1},
    {"Burlington", "VT", "054", "802", 4}, {"Rutland", "VT", "057", "802", 4},
    {"Lowell", "MA", "018", "978", 2},     {"Salem", "MA", "019", "978", 2},
    {"Worcester", "MA", "016", "508", 3},  {"Springfield", "MA", "011", "413", 3},
    {"Gloucester", "MA", "019", "978", 2}, {"Quincy", "MA", "021", "617", 5},
    {"Providence", "RI", "029", "401", 6}, {"Newport", "RI", "028", "401", 6},
    {"Hartford", "CT", "061", "860", 7},   {"New Haven", "CT", "065", "203", 7},
    {"Danbury", "CT", "068", "203", 7},    {"Albany", "NY", "122", "518", 4}};
const int town_count = COUNT(towns);

// Amounts are whole cents, which avoids rounding: FA-1001 sells at 18.95 and costs 10.20, a margin
// of 8.75. In each row the cost is below the price. The two flags at the end are taxable, then
// resale, and are independent: LU-7010 is not taxable yet marked for resale. Descriptions have at
// most 20 characters.
const Goods goods[] = {
    {"FA-1001", "Hex Bolt 3/8x2 Box50", 1895, 1020, 0, true, false},
    {"FA-1002", "Wood Screw #8 Box100", 749, 355, 0, true, false},
    {"FA-1010", "Anchor Kit Masonry", 1250, 610, 0, true, true},
    {"FA-1020", "Lag Screw 1/2x4 Bx25", 2360, 1180, 0, true, false},
    {"HT-2001", "Claw Hammer 16 oz", 2195, 1140, 1, true, false},
    {"HT-2005", "Screwdriver Set 8pc", 2795, 1310, 1, true, true},
    {"HT-2010", "Tape Measure 25 ft", 1495, 690, 1, true, false},
    {"HT-2020", "Socket Set 40pc", 6450, 3380, 1, true, true},
    {"PT-3001", "Cordless Drill 18V", 14900, 9150, 2, true, true},
    {"PT-3005", "Circular Saw 7-1/4", 12995, 8020, 2, true, false},
    {"PT-3010", "Random Orbit Sander", 7995, 4610, 2, true, false},
    {"PL-4001", "Copper Pipe 1/2x10ft", 2840, 1990, 3, true, false},
    {"PL-4005", "PVC Elbow 2in Bag10", 1290, 540, 3, true, true},
    {"PL-4010", "Ball Valve 3/4 Brass", 1875, 930, 3, true, false},
    {"PL-4020", "Water Heater 40 Gal", 52900, 38700, 3, true, false},
    {"EL-5001", "Romex 12/2 250ft", 9850, 7120, 4, true, false},
    {"EL-5005", "Duplex Outlet Bx10", 1990, 820, 4, true, true},
    {"EL-5010", "Breaker 20A Single", 1150, 560, 4, true, false},
    {"EL-5020", "LED Fixture 4ft", 4595, 2670, 4, true, false},
    {"PA-6001", "Latex Paint 5 Gal", 16900, 10400, 5, true, false},
    {"PA-6005", "Primer 1 Gal", 2695, 1480, 5, true, false},
    {"PA-6010", "Roller Kit 9in", 1795, 760, 5, true, true},
    {"LU-7001", "2x4x8 Stud", 565, 370, 6, false, false},
    {"LU-7005", "Plywood 3/4 4x8", 5890, 4410, 6, false, false},
    {"LU-7010", "Treated 4x4x10", 1980, 1350, 6, false, true},
    {"HW-8001", "Door Hinge 3.5in Pr", 795, 310, 7, true, false},
    {"HW-8005", "Deadbolt Lockset", 3995, 2140, 7, true, true},
    {"HW-8010", "Cabinet Pull Bx10", 2450, 980, 7, true, false},
    {"GA-9001", "Garden Hose 75 ft", 3495, 1870, 8, true, false},
    {"GA-9005", "Mulch Bag 2 cu ft", 495, 260, 8, false, false},
    {"GA-9010", "Fertilizer 40 lb", 2895, 1630, 8, false, true},
    {"SA-9501", "Safety Glasses Bx12", 3240, 1500, 9, true, false},
    {"SA-9505", "Work Gloves Dozen", 4190, 2150, 9, true, true},
    {"JA-9801", "Floor Cleaner 5 Gal", 6490, 3880, 10, true, false},
    {"JA-9805", "Trash Liners Case", 3850, 2240, 10, true, false},
    {"SV-9901", "Service Call", 8500, 4200, 11, false, false},
    {"SV-9905", "Labor per Hour", 6500, 3100, 11, false, false},
    {"SV-9910", "Equipment Rental Day", 7500, 2000, 11, false, false}};
const int goods_count = COUNT(goods);

// The order is fixed by the numbers in goods: 1 in the HT rows means Hand Tools, and 11 in the SV
// rows means the last entry. A name put in the middle shifts the later ones, so the goods rows
// must be renumbered with it; the compiler does not notice a wrong index.
const char* const category_names[] = {"Fasteners", "Hand Tools", "Power Tools", "Plumbing", "Electrical",
                                      "Paint and Sundries", "Lumber", "Builders Hardware",
                                      "Lawn and Garden", "Safety Supplies", "Janitorial",
                                      "Service and Labor"};
const int category_count = COUNT(category_names);

// The same tie holds for towns, whose rows use each index from 0 to 7. Dropping a name would leave
// the rows with 7, such as Hartford, pointing past the end.
const char* const territory_names[] = {"Seacoast", "Maine", "North Shore", "Central Mass",
                                       "West and North", "South Shore", "Rhode Island", "Connecticut"};
const int territory_count = COUNT(territory_names);

// Records 1 to 5 for the oldest age bucket holding money (the demo ages
// by due date with limits of 30, 60, 90 and 120 days), 6 for a customer
// over the credit limit.
const char* const statement_messages[6][3] = {
    {"Thank you for your business.", "We appreciate your prompt payment.", ""},
    {"Part of your balance is 30 days or more past due.", "Please remit the past-due amount at your",
     "earliest convenience."},
    {"Part of your balance is 60 days or more past due.", "Please send payment now to keep your",
     "account in good standing."},
    {"Part of your balance is 90 days or more past due.", "Please call our credit department today",
     "to arrange payment."},
    {"Your account is seriously past due and has", "been placed on credit hold. Please remit",
     "the full balance immediately."},
    {"Your balance exceeds your credit limit.", "New orders will be held until your",
     "balance is below the limit."}};
